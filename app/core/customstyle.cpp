/*
 * Hands the base style to QProxyStyle, which takes ownership of it.
 */
#include "app/core/customstyle.h"

CustomStyle::CustomStyle(QStyle* style)
    : QProxyStyle(style) {}
