#pragma once

#include <QByteArray>
#include <QCryptographicHash>
#include <QFile>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QString>

#include <vector>

// PDF files for the PDF media tests: pages written by Qt's own PDF writer, and small files
// written byte by byte where Qt's writer cannot (no pages, password protection).

//! Pages of the given sizes in points, each white with a red square in its top-left corner
//! (a tenth of its width) and a blue one in its bottom-right corner.
inline bool writeQtPdf(const QString& path, const std::vector<QSizeF>& pages) {
    QPdfWriter writer(path);
    writer.setResolution(72);
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    writer.setPageSize(QPageSize(pages.at(0), QPageSize::Point));
    QPainter painter(&writer);
    for (size_t i = 0; i < pages.size(); ++i) {
        if (i > 0) {
            writer.setPageSize(QPageSize(pages[i], QPageSize::Point));
            writer.newPage();
        }
        const QSizeF size = pages[i];
        const double side = size.width() / 10.0;
        painter.fillRect(QRectF(0, 0, side, side), Qt::red);
        painter.fillRect(QRectF(size.width() - side, size.height() - side, side, side), Qt::blue);
    }
    return painter.end();
}

namespace pdffixture {

inline QByteArray rc4(const QByteArray& key, const QByteArray& data) {
    unsigned char s[256];
    for (int i = 0; i < 256; ++i) {
        s[i] = static_cast<unsigned char>(i);
    }
    for (int i = 0, j = 0; i < 256; ++i) {
        j = (j + s[i] + static_cast<unsigned char>(key[i % key.size()])) & 0xFF;
        std::swap(s[i], s[j]);
    }
    QByteArray out(data.size(), 0);
    for (int n = 0, i = 0, j = 0; n < data.size(); ++n) {
        i = (i + 1) & 0xFF;
        j = (j + s[i]) & 0xFF;
        std::swap(s[i], s[j]);
        out[n] = static_cast<char>(data[n] ^ s[(s[i] + s[j]) & 0xFF]);
    }
    return out;
}

inline QByteArray md5(const QByteArray& data) {
    return QCryptographicHash::hash(data, QCryptographicHash::Md5);
}

inline QByteArray padded(const QByteArray& password) {
    static const unsigned char pad[32] = {0x28, 0xBF, 0x4E, 0x5E, 0x4E, 0x75, 0x8A, 0x41,
                                          0x64, 0x00, 0x4E, 0x56, 0xFF, 0xFA, 0x01, 0x08,
                                          0x2E, 0x2E, 0x00, 0xB6, 0xD0, 0x68, 0x3E, 0x80,
                                          0x2F, 0x0C, 0xA9, 0xFE, 0x64, 0x53, 0x69, 0x7A};
    return (password + QByteArray(reinterpret_cast<const char*>(pad), 32)).left(32);
}

//! Objects 1.. of a file, and its trailer entries; writes the cross-reference table.
inline QByteArray assemble(const std::vector<QByteArray>& objects, const QByteArray& trailer) {
    QByteArray out = "%PDF-1.4\n";
    std::vector<int> offsets;
    for (size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(static_cast<int>(out.size()));
        out += QByteArray::number(static_cast<int>(i) + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const int xref = static_cast<int>(out.size());
    out += "xref\n0 " + QByteArray::number(static_cast<int>(objects.size()) + 1) + "\n";
    out += "0000000000 65535 f \n";
    for (const int offset : offsets) {
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    }
    out += "trailer\n<< /Size " + QByteArray::number(static_cast<int>(objects.size()) + 1) + " " +
           trailer + " >>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

} // namespace pdffixture

//! A document whose page tree has no pages.
inline bool writeEmptyPdf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(pdffixture::assemble(
               {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [] /Count 0 >>"},
               "/Root 1 0 R")) > 0;
}

//! A document whose page tree's one node names itself among its own kids, with a page of
//! 300 x 200 points beside it.
inline bool writeLoopingPdf(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(
               pdffixture::assemble({"<< /Type /Catalog /Pages 2 0 R >>",
                                     "<< /Type /Pages /Kids [2 0 R 3 0 R] /Count 2 >>",
                                     "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>"},
                                    "/Root 1 0 R")) > 0;
}

//! One 300 x 200 point page with a red square, protected by the standard security handler
//! (RC4, 40-bit key) with a user and an owner password. With `rootMissing` the trailer's root
//! names no object: the library finds the file damaged only past its password.
inline bool writeProtectedPdf(const QString& path, const QByteArray& user, const QByteArray& owner,
                              bool rootMissing = false) {
    using namespace pdffixture;
    const QByteArray id = md5("mirelo test document");
    const QByteArray o = rc4(md5(padded(owner)).left(5), padded(user));
    const qint32 permissions = -4;
    QByteArray p(4, 0);
    for (int i = 0; i < 4; ++i) {
        p[i] = static_cast<char>((static_cast<quint32>(permissions) >> (8 * i)) & 0xFF);
    }
    const QByteArray key = md5(padded(user) + o + p + id).left(5);
    const QByteArray u = rc4(key, padded(QByteArray()));
    const QByteArray content = "1 0 0 rg 0 170 30 30 re f";
    const QByteArray objectKey = md5(key + QByteArray("\x04\x00\x00\x00\x00", 5)).left(10);
    const QByteArray stream = rc4(objectKey, content);
    const std::vector<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Contents 4 0 R >>",
        "<< /Length " + QByteArray::number(stream.size()) + " >>\nstream\n" + stream +
            "\nendstream",
        "<< /Filter /Standard /V 1 /R 2 /O <" + o.toHex() + "> /U <" + u.toHex() + "> /P " +
            QByteArray::number(permissions) + " >>",
    };
    QFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(assemble(objects, QByteArray(rootMissing ? "/Root 9 0 R" : "/Root 1 0 R") +
                                            " /Encrypt 5 0 R /ID [<" + id.toHex() + "> <" +
                                            id.toHex() + ">]")) > 0;
}
