#pragma once

//! The OpenGL 4.1 core declarations of the generated loader.
#include <glad/gl.h>
