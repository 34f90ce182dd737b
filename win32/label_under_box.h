#pragma once

#include <windows.h>

// A label reaches under the left end of the box it names, and the box lies above it: the label
// `label` draws only where the box `box` is not, whichever of the two draws last. Clicks there
// reach the box, as a label lets every click through.
void PutUnderBox(HWND label, HWND box);
