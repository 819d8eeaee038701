#pragma once

#include "app/transfer/curldownload.h"
#include "app/transfer/curlframe.h"
#include "app/transfer/curlresolvers.h"

#include <QRunnable>
#include <QThread>

#include <memory>

//! A task of the download controller's pool: `addTask` makes its worker on the calling (GUI)
//! thread, libcurl set up first, `run` runs it on a pool thread, deletes it and keeps the thread
//! 100 ms more before the pool gets it back. The pool deletes the task.
template <class Worker>
class CurlPoolTask : public QRunnable {
public:
    CurlPoolTask() { setAutoDelete(true); }

    template <class... Args>
    void addTask(Args&&... args) {
        curlframe::globalInit();
        worker = std::make_unique<Worker>(std::forward<Args>(args)...);
    }

    void run() override {
        if (worker) {
            worker->run();
            worker.reset();
        }
        QThread::msleep(pauseMs);
    }

    std::unique_ptr<Worker> worker;
    static constexpr unsigned long pauseMs = 100;
};

using CurlDownloadTask = CurlPoolTask<CurlDownload>;
using CurlShotgunResolveRedirectURLTask = CurlPoolTask<CurlShotgunResolveRedirectURL>;
using CurlOrvaneResolveRedirectURLTask = CurlPoolTask<CurlOrvaneResolveRedirectURL>;
using CurlMireloResolveGoogleResumableURLTask = CurlPoolTask<CurlMireloResolveGoogleResumableURL>;
