#pragma once

// What the browser panels, their cells and the client call of the browser in use (the window
// while "preferredMireloBrowserUI" is not 0, else the side panel's).

#include <QColor>
#include <QString>

class QLabel;

//! The browser window is the browser in use.
bool BrowserWindowInUse();
void ShowStatusInBrowserInUse(QString& text, QColor colour, int seconds);
//! Shows the text on a list's status label in the colour for that many seconds, then clears
//! and hides it; a later text starts its own time. With negative seconds the text stays until a
//! later one; an empty text clears and hides the label.
void ShowTimedStatus(QLabel* label, const QString& text, QColor colour, int seconds);
void SelectCollectionInBrowserInUse(QString& collectionId);
//! An add failed: the rows of the browser in use whose assets are not in the playlist may be
//! added again.
void ReenableAddsInBrowserInUse();
//! The collection tree of the browser in use after a failed navigation
//! (`MireloBrowserWidget::RestoreCollectionTree`).
void RestoreCollectionTreeInBrowserInUse(const QString& failed, const QString& shown);
void ClearSearchInBrowserInUse();
//! The thumbnail cache's callback that refreshes the cells of the browser in use.
using ThumbnailRefresh = void (*)();
ThumbnailRefresh ThumbnailRefreshOfBrowserInUse();
