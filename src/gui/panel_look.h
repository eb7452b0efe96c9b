#pragma once

#include <QColor>
#include <QFont>
#include <QSize>

#include "shell/panel_palette.h"

namespace isp {

// The shell's colours as the toolkit's, and back.
QColor ColourOf(Rgb colour);
Rgb RgbOf(QColor colour);

// A fixed-pitch 10-point face, drawn without smoothing so that every pixel
// of a character is either its colour or the background.
QFont StatusPanelFont();
// `font` (its size and weight) in a face that is fixed-pitch on this machine.
QFont FixedPitchFont(QFont font);

// The character cells a panel of `size` holds in `font` (the size of one
// blank).
PanelCells MeasurePanelCells(const QFont& font, QSize size);

}  // namespace isp
