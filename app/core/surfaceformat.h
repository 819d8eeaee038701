#pragma once

#include <QSurfaceFormat>

//! The player's default OpenGL surface: version 4.1, core profile, double buffered, no
//! multisampling, an 8-bit stencil, a swap interval of 1 with vsync and 0 without.
inline QSurfaceFormat PlayerSurfaceFormat(bool vsync) {
    QSurfaceFormat format;
    format.setVersion(4, 1);
    format.setProfile(QSurfaceFormat::CoreProfile);
    format.setSwapInterval(vsync ? 1 : 0);
    format.setSwapBehavior(QSurfaceFormat::DoubleBuffer);
    format.setSamples(0);
    format.setStencilBufferSize(8);
    return format;
}
