#include "app/playlist/playlistcombobox.h"

PlaylistComboBox::PlaylistComboBox(QWidget* parent)
    : QComboBox(parent) {}
