#pragma once

#include <QString>

#include <functional>

class QObject;

//! Whether the web engine starts here, asked once a run of a process of its own: the helper
//! "mirelo-pdf-printer --check" (app/mainwindow/pdfprinter.h) loads a small page in its web
//! engine. A web engine that cannot start ends the process it runs in (as when its helper
//! process is missing, or its sandbox refuses to run as root), so the browser forms make their
//! web page in this process only once the helper has seen one start.
namespace WebEngineCheck {

//! `done` learns the answer from the event loop, and why not; at once (still from the event
//! loop) once it is known. Not called once `receiver` is gone.
void whenKnown(QObject* receiver, std::function<void(bool starts, const QString& why)> done);
//! Tests only: forgets the answer, so the next call asks the helper again.
void forgetForTests();

} // namespace WebEngineCheck
