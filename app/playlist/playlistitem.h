#pragma once

#include <QIcon>
#include <QImage>
#include <QWidget>

#include <memory>

class Movie;
class Ui_PlayListItem;

//! One row of a playlist table (column 1): the item's name, its transfer state with the clear
//! button, the upload and password buttons. It keeps only the item's id and reads the record
//! again, under the playlist lock, at every refresh.
class PlayListItem : public QWidget {
    Q_OBJECT

public:
    PlayListItem(QWidget* parent, Movie& movie, bool mainTable);
    ~PlayListItem() override;

    //! Points the row at another item and refreshes it.
    virtual void updateCellForNewMovie(Movie& movie, bool mainTable);
    //! Refreshes every widget of the row from the item's record.
    virtual void updateUserInterface();
    //! Shows the image on the "eye" label; a null image leaves its place empty.
    void setPathIcon(const QImage& image);

    //! The item the row shows; the tables map cells back to items through it.
    unsigned int movieId = 0;
    //! True for rows of the main playlist table.
    bool mainTable = false;

protected:
    //! Makes the row's item current when this user may control playback.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

    std::unique_ptr<Ui_PlayListItem> ui;
    QIcon uploadIcon;

private slots:
    void on_pushButtonStatusClear_clicked();
    void on_pushButton_upload_clicked();
    void on_pushButton_PasswordRequired_clicked();
};
