#pragma once

#include <QTextEdit>

class DisplayStoreEntryScreenNote;

//! The invisible editor of the main window that receives the typing of the text annotation the
//! viewer is editing and copies every change into it, the uncommitted text of an input method
//! included. Tab and Escape end the typing; an annotation left empty is deleted.
class ScreenNotesTextEdit : public QTextEdit {
    Q_OBJECT

public:
    explicit ScreenNotesTextEdit(QWidget* parent = nullptr);

    //! Puts the text into the viewer's text annotation with the width of the pre-edit string.
    void updateNote(QString& text, QString& preedit);
    //! Ends the typing: an empty annotation is removed (and cleared on the review sync).
    void endEdit(QKeyEvent* event);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    //! The viewer's active annotation when it is a text annotation, looked up by id.
    static DisplayStoreEntryScreenNote* activeTextAnnotation();
};
