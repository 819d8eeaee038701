#pragma once

#include <QMarginsF>
#include <QPageLayout>
#include <QPageSize>

//! The pages of a notes PDF, printed through the web engine or without it: A2 portrait, margins
//! of 15 points on every side (minimum margins 0).
inline QPageLayout notesPdfPageLayout() {
    return QPageLayout(QPageSize(QPageSize::A2), QPageLayout::Portrait, QMarginsF(15, 15, 15, 15),
                       QPageLayout::Point, QMarginsF(0, 0, 0, 0));
}
