// SPDX-License-Identifier: MIT
// Shared by the "convert" formats.
#pragma once

#include "CliStrokes.h"

#include <string>
#include <vector>

// Polylines in thousandths (of a millimetre or of a font unit, as the
// caller chose) as a DXF document made with dxflib: one LWPOLYLINE per
// stroke on layer 0, coordinates in the units of AThousandths / 1000.
// Fails with EShxError when the document cannot be made.
std::string DxfDocument(const std::vector<TStroke> &AStrokes);
