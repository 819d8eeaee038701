#pragma once

#include <QProxyStyle>

//! The application style: Qt's "Fusion" style, unchanged.
class CustomStyle : public QProxyStyle {
    Q_OBJECT

public:
    explicit CustomStyle(QStyle* style = nullptr);
};
