#pragma once

#include "app/media/mediabase.h"

//! The empty placeholder back end: every operation is neutral and opening always fails.
class MediaNULL : public MediaBase {
public:
    MediaNULL();
    ~MediaNULL() override;

    std::string Media_GetType() override;
    //! Records the item id and fails.
    bool Media_Open(const Media_Open_Args& args) override;

    //! A null image.
    QImage Media_GetImageForSaveFrame(bool value);
};
