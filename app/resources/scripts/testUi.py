# A gallery of common widgets in a window of its own, written against the Qt for Python
# bindings (PySide6) in the Python home's "site-packages".
try:
    from PySide6 import QtCore, QtWidgets
except ImportError:
    QtWidgets = None
    print("testUi.py needs the Qt for Python bindings (PySide6) built for Qt 6; they are not installed.")

if QtWidgets is not None:
    class Gallery(QtWidgets.QWidget):
        def __init__(self):
            super().__init__()
            self.setWindowTitle("Test UI")
            layout = QtWidgets.QFormLayout(self)
            self.line = QtWidgets.QLineEdit("Some text")
            layout.addRow("Line edit", self.line)
            self.spin = QtWidgets.QSpinBox()
            self.spin.setRange(0, 100)
            layout.addRow("Spin box", self.spin)
            self.slider = QtWidgets.QSlider(QtCore.Qt.Horizontal)
            self.slider.valueChanged.connect(self.spin.setValue)
            self.spin.valueChanged.connect(self.slider.setValue)
            layout.addRow("Slider", self.slider)
            self.combo = QtWidgets.QComboBox()
            self.combo.addItems(["First", "Second", "Third"])
            layout.addRow("Combo box", self.combo)
            self.check = QtWidgets.QCheckBox("Ticked")
            layout.addRow("Check box", self.check)
            button = QtWidgets.QPushButton("Print the values")
            button.clicked.connect(self.report)
            layout.addRow(button)

        def report(self):
            print(self.line.text(), self.spin.value(), self.combo.currentText(),
                  self.check.isChecked())

    testUiWindow = Gallery()
    testUiWindow.show()
