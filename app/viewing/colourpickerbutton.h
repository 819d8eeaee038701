#pragma once

#include <QToolButton>

//! The tool button that shows and picks the drawing colour. For now the least the main window's
//! form needs: a plain tool button.
class ColourPickerButton : public QToolButton {
    Q_OBJECT

public:
    explicit ColourPickerButton(QWidget* parent = nullptr);
};
