# Falling blocks: a small game in a window of its own, written against the Qt for Python
# bindings (PySide6) in the Python home's "site-packages".
# Arrow keys move and turn the piece, Space drops it, P pauses.
import random

try:
    from PySide6 import QtCore, QtGui, QtWidgets
except ImportError:
    QtWidgets = None
    print("tetris.py needs the Qt for Python bindings (PySide6) built for Qt 6; they are not installed.")

if QtWidgets is not None:
    SHAPES = [
        [(0, 0), (1, 0), (2, 0), (3, 0)],
        [(0, 0), (1, 0), (0, 1), (1, 1)],
        [(1, 0), (0, 1), (1, 1), (2, 1)],
        [(0, 0), (0, 1), (1, 1), (2, 1)],
        [(2, 0), (0, 1), (1, 1), (2, 1)],
        [(1, 0), (2, 0), (0, 1), (1, 1)],
        [(0, 0), (1, 0), (1, 1), (2, 1)],
    ]
    COLOURS = ["#00bcd4", "#ffc107", "#9c27b0", "#3f51b5", "#ff9800", "#4caf50", "#f44336"]

    class Board(QtWidgets.QWidget):
        COLUMNS, ROWS, CELL = 10, 20, 24

        def __init__(self):
            super().__init__()
            self.setWindowTitle("Tetris")
            self.setFixedSize(self.COLUMNS * self.CELL, self.ROWS * self.CELL)
            self.setFocusPolicy(QtCore.Qt.StrongFocus)
            self.cells = {}
            self.score = 0
            self.paused = False
            self.timer = QtCore.QTimer(self)
            self.timer.timeout.connect(self.step)
            self.new_piece()
            self.timer.start(400)

        def new_piece(self):
            kind = random.randrange(len(SHAPES))
            self.piece = [(x + 3, y) for x, y in SHAPES[kind]]
            self.colour = COLOURS[kind]
            if not self.fits(self.piece):
                self.timer.stop()
                self.setWindowTitle("Tetris - game over, score %d" % self.score)

        def fits(self, piece):
            return all(0 <= x < self.COLUMNS and y < self.ROWS and (x, y) not in self.cells
                       for x, y in piece)

        def move(self, dx, dy):
            moved = [(x + dx, y + dy) for x, y in self.piece]
            if self.fits(moved):
                self.piece = moved
                self.update()
                return True
            return False

        def turn(self):
            cx, cy = self.piece[1]
            turned = [(cx - (y - cy), cy + (x - cx)) for x, y in self.piece]
            if self.fits(turned):
                self.piece = turned
                self.update()

        def step(self):
            if self.paused or self.move(0, 1):
                return
            for cell in self.piece:
                self.cells[cell] = self.colour
            full = [y for y in range(self.ROWS)
                    if all((x, y) in self.cells for x in range(self.COLUMNS))]
            for row in full:
                self.cells = {(x, y + 1 if y < row else y): c
                              for (x, y), c in self.cells.items() if y != row}
            self.score += 100 * len(full)
            self.setWindowTitle("Tetris - score %d" % self.score)
            self.new_piece()
            self.update()

        def keyPressEvent(self, event):
            key = event.key()
            if key == QtCore.Qt.Key_Left:
                self.move(-1, 0)
            elif key == QtCore.Qt.Key_Right:
                self.move(1, 0)
            elif key == QtCore.Qt.Key_Down:
                self.move(0, 1)
            elif key == QtCore.Qt.Key_Up:
                self.turn()
            elif key == QtCore.Qt.Key_Space:
                while self.move(0, 1):
                    pass
            elif key == QtCore.Qt.Key_P:
                self.paused = not self.paused

        def paintEvent(self, event):
            painter = QtGui.QPainter(self)
            painter.fillRect(self.rect(), QtGui.QColor("#202020"))
            for (x, y), colour in list(self.cells.items()) + [(c, self.colour) for c in self.piece]:
                painter.fillRect(x * self.CELL + 1, y * self.CELL + 1, self.CELL - 2,
                                 self.CELL - 2, QtGui.QColor(colour))

    tetrisBoard = Board()
    tetrisBoard.show()
