#pragma once

#include <QLineEdit>

//! A line edit that takes a dropped local file: its path becomes the text, and `fileDropped`
//! and `editingFinished` are emitted. Drops without a local file are refused.
class FileDropLineEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit FileDropLineEdit(QWidget* parent = nullptr);

signals:
    void fileDropped(const QString& path);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
};
