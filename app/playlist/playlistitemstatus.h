#pragma once

#include <QString>
#include <QWidget>

#include <memory>

class Movie;
class Ui_PlayListItemStatus;

//! The status cell of the main playlist table (column 2): "Unviewed", "Viewing", "Viewed",
//! "Downloading", "Unlocated" or "Uploading", with the eye on the current item.
class PlayListItemStatus : public QWidget {
    Q_OBJECT

public:
    PlayListItemStatus(QWidget* parent, Movie& movie);
    ~PlayListItemStatus() override;

    void updateCellForNewMovie(Movie& movie);
    void updateUserInterface();

    //! The text of a status code of `Movie::GetStatus`; empty for an unknown code.
    static QString StatusText(int code);
    //! The text the cell shows now.
    QString statusText() const;

    unsigned int movieId = 0;

protected:
    //! Makes the item current when this user may control playback, as the row does.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    std::unique_ptr<Ui_PlayListItemStatus> ui;
};
