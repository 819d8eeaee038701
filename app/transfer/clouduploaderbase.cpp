#include "app/transfer/clouduploaderbase.h"

#include <QTimer>

RetryScheduler realRetryScheduler() {
    return [](int ms, QObject* context, std::function<void()> fn) {
        QTimer::singleShot(ms, context, std::move(fn));
    };
}
