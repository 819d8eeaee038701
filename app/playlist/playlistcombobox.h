#pragma once

#include <QComboBox>

//! The control strip's playlist box. For now the least the main window's form needs: a plain combo
//! box.
class PlaylistComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit PlaylistComboBox(QWidget* parent = nullptr);
};
