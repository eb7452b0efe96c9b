#pragma once

#include "wingui/gdi_handle.h"
#include "wingui/win32_api.h"

namespace isp::wingui {

// The fonts of the window and its dialogs at a screen's dpi.

// The controls' font: the system's dialog face, 8 points.
FontHandle DialogFont(int dpi);
// The status panel's character cells: Courier New, fixed pitch, 10 points,
// drawn without smoothing so that every pixel of a character is either its
// colour or the background.
FontHandle PanelFont(int dpi, bool bold);
// The program's description over the panel: Courier New, bold, 15 pixels
// at 96 dpi.
FontHandle VersionFont(int dpi);
// The question of the choice dialog: the dialog face, 13 pixels at 96 dpi.
FontHandle InfoFont(int dpi);

// Gives `control` the font (which must outlive it) and redraws it.
void UseFont(HWND control, HFONT font);

}  // namespace isp::wingui
