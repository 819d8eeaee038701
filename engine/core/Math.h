#pragma once

#include "engine/core/Box.h"
#include "engine/core/Range.h"
#include "engine/core/Size.h"
#include "engine/core/Vector.h"
