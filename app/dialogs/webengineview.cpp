/*
 * Forwards construction to QWebEngineView, so a given parent owns the view.
 */
#include "app/dialogs/webengineview.h"

WebEngineView::WebEngineView(QWidget* parent)
    : QWebEngineView(parent) {}
