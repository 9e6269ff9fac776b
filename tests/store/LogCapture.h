// Moved: the log capture lives in tests/support.
#pragma once
#include "support/LogCapture.h"
