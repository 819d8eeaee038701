#pragma once

#include <QWebEngineView>

//! The web view of the browser forms: Qt's view, made with its parent and nothing more.
class WebEngineView : public QWebEngineView {
    Q_OBJECT

public:
    explicit WebEngineView(QWidget* parent = nullptr);
};
