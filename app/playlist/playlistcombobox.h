#pragma once

#include <QComboBox>

#include <vector>

//! The control strip's playlist box: the closed box draws the current item (icon, name, file
//! path or download progress); the popup lists every item through PlaylistComboBoxDelegate,
//! then "SHOW PLAYLIST" and "ADD FROM MIRELO". The wheel never changes the item.
class PlaylistComboBox : public QComboBox {
    Q_OBJECT

public:
    explicit PlaylistComboBox(QWidget* parent = nullptr);

    //! With an empty playlist, the closed box shows the folder and "SHOW PLAYLIST".
    void setAddLocalFile(bool value);
    //! The popup is 500 pixels wide while the playlist has items.
    void setAllowDropdownResize(bool value);
    //! The popup marks the current item with the eye.
    void setAllowCurrentMovieIcon(bool value);
    bool allowCurrentMovieIconEnabled() const { return allowCurrentMovieIcon; }

    //! Makes the box's rows one per item of `ids` in order (empty text, no icon, the id as its
    //! data), then the two action rows (data -1). Only the rows that differ from what the box
    //! holds are changed: a long playlist that grew by a few items costs those items, not a row
    //! per item. The current index is left to the caller.
    void setItems(const std::vector<unsigned int>& ids);

    //! Opens the popup, unless this user may not control the sync session.
    void showPopup() override;

    static void renderText(QPainter* painter, const QRect& rect, const QString& text,
                           int pointSize);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool addLocalFile = false;
    bool allowDropdownResize = false;
    bool allowCurrentMovieIcon = false;
    int popupMinimumWidth = 0;
    int popupMaximumWidth = 0;
};
