#pragma once

#include <QColor>
#include <QIcon>
#include <QList>
#include <QString>
#include <QWidget>

class QButtonGroup;
class Ui_NoteColourWidget;

//! The colour chooser of a comment: a colour-wheel button that opens a row of eight round
//! colour buttons. Picking one emits `colourChanged`; picking the selected one again emits the
//! transparent colour, which the owners store as no colour. The icons are made once and shared
//! by every chooser.
class NoteColourWidget : public QWidget {
    Q_OBJECT

public:
    explicit NoteColourWidget(QWidget* parent = nullptr);
    ~NoteColourWidget() override;

    //! The note whose colour the chooser shows; empty for a new comment (the current note
    //! colour of the application state).
    void SetExistingNoteId(QString& id);
    void UpdateIcons();
    void UpdateColourButtonsVisibility();
    //! The colour the chooser shows as selected (empty for none).
    QString CurrentColour();

    static void MakeColourWheelIcon();
    static void MakeButtonIcons();

    static QList<QColor> NoteColourWidgetColours;
    static QList<QIcon> NoteColourWidgetIcons;
    static QList<QIcon> SelectedNoteColourWidgetIcons;
    static QIcon NoteColourWheel;

    Ui_NoteColourWidget* ui = nullptr;
    QButtonGroup* buttonGroup = nullptr;
    QString existingNoteId;

signals:
    void colourChanged(const QColor& color);

public slots:
    void on_pushButton_colorWheel_clicked();
    void onColourPicked(int id);
};
