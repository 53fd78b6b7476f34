// SPDX-License-Identifier: MIT
// Placeholder until the SHP text output lands.
#include "ShxFont.h"
