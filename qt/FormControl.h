#pragma once

#include <QPoint>

#include "window/FormTable.h"

class QWidget;

/// The Qt widget of `row`, a child of `parent`, whose top left stands at
/// `origin` of the form's client area: of the row's kind, with its object
/// name, text, check, tool tip, names for assistive technology, place and
/// tab stop; a default button if it is one. What a window adds (fonts,
/// colours, alignment, what a click does) is the window's own.
QWidget* MakeControl(const FormTable::Row& row, QWidget* parent, QPoint origin = QPoint());
