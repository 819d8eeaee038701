// What a browser (or anything else on this machine) sends to the sign-in listener: any bytes
// through the request parser the listener's connections use (`HttpRequest::parse`, called
// again each time more bytes arrive, within the listener's own size limit), then the complete
// request through the sign-in handler the tracking-service dialogs start, and the answer as it
// would be written back. No socket is opened. The first byte sets how many bytes arrive at a
// time; the rest is the request. A request whose path is "/fuzztoken" reaches the hand-back:
// the handler takes one hand-back per start, so after the first one it answers 400 like any
// later request to a used start, and with no dialog waiting the hand-back itself does nothing.
#include "app/scripting/httplistener.h"
#include "app/scripting/webservercontroller.h"

#include <QApplication>

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace {

// The limit the sign-in listener starts with ("maxRequestSize").
constexpr qint64 maxRequestSize = 16000;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static int argc = 1;
    static char name[] = "fuzz_signin_listener";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance()) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        new QApplication(argc, argv);
    }
    static HttpRequestController controller(nullptr, nullptr, "fuzztoken");
    if (0 == size) {
        return 0;
    }
    const qsizetype step = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data + 1),
                           static_cast<qsizetype>(size - 1));
    // As a connection reads: the bytes so far, parsed again after each read, until the request
    // is no longer incomplete or the sender has nothing more to send.
    HttpRequest request;
    HttpRequest::State state = HttpRequest::State::Incomplete;
    QByteArray arrived;
    qsizetype at = 0;
    while (state == HttpRequest::State::Incomplete && at < bytes.size()) {
        const qsizetype n = std::min(step, bytes.size() - at);
        arrived += bytes.mid(at, n);
        at += n;
        state = request.parse(arrived, maxRequestSize);
    }
    HttpResponse response;
    if (state == HttpRequest::State::Complete) {
        (void)request.getMethod();
        (void)request.getHeader("host");
        controller.service(request, response);
    } else if (state == HttpRequest::State::TooLarge) {
        response.setStatus(413, "Request Entity Too Large");
    } else {
        response.setStatus(400, "Bad Request");
    }
    (void)response.toBytes();
    return 0;
}
