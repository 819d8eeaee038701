#include "engine/zip/Writer.h"

#include <zip.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <vector>

#include <sys/stat.h>

namespace vl::zip {

namespace {

//! The output file, written by minizip through these functions so its position is known.
struct Output {
    std::FILE* file = nullptr;
};

voidpf openOutput(voidpf opaque, const void* fileName, int mode) {
    auto output = static_cast<Output*>(opaque);
    if (!(mode & ZLIB_FILEFUNC_MODE_CREATE) || output->file) {
        return nullptr;
    }
    output->file = std::fopen(static_cast<const char*>(fileName), "wbe");
    return output->file;
}

uLong readOutput(voidpf, voidpf, void*, uLong) {
    return 0;
}

uLong writeOutput(voidpf, voidpf stream, const void* buffer, uLong size) {
    return static_cast<uLong>(std::fwrite(buffer, 1, size, static_cast<std::FILE*>(stream)));
}

ZPOS64_T tellOutput(voidpf, voidpf stream) {
    const off_t position = ftello(static_cast<std::FILE*>(stream));
    return position < 0 ? static_cast<ZPOS64_T>(-1) : static_cast<ZPOS64_T>(position);
}

long seekOutput(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    int whence = SEEK_SET;
    switch (origin) {
        case ZLIB_FILEFUNC_SEEK_SET:
            break;
        case ZLIB_FILEFUNC_SEEK_CUR:
            whence = SEEK_CUR;
            break;
        case ZLIB_FILEFUNC_SEEK_END:
            whence = SEEK_END;
            break;
        default:
            return -1;
    }
    return fseeko(static_cast<std::FILE*>(stream), static_cast<off_t>(offset), whence);
}

int closeOutput(voidpf opaque, voidpf stream) {
    static_cast<Output*>(opaque)->file = nullptr;
    return std::fclose(static_cast<std::FILE*>(stream));
}

int errorOutput(voidpf, voidpf stream) {
    return std::ferror(static_cast<std::FILE*>(stream));
}

// Deflate can grow incompressible data a little; entries this large get zip64 records.
constexpr uint64_t deflateZip64Threshold = 0xF0000000;
constexpr size_t writeChunkSize = 1024 * 1024;
constexpr uint16_t paddingExtraId = 0xD935;
constexpr uint32_t regularFileAttributes = 0100644u << 16;

tm_zip toTmZip(std::chrono::system_clock::time_point value) {
    // minizip takes broken-down local time; the DOS conversion clamps the range first.
    const uint32_t dos = toDosTime(value);
    const uint32_t date = dos >> 16;
    const uint32_t time = dos & 0xFFFF;
    tm_zip out = {};
    out.tm_year = (date >> 9) + 1980;
    out.tm_mon = ((date >> 5) & 15) - 1;
    out.tm_mday = date & 31;
    out.tm_hour = time >> 11;
    out.tm_min = (time >> 5) & 63;
    out.tm_sec = (time & 31) * 2;
    return out;
}

} // namespace

struct Writer::Private {
    std::string fileName;
    Output output;
    zlib_filefunc64_def functions = {};
    zipFile file = nullptr;

    //! Opens an entry; size is the number of bytes that will be written.
    void openEntry(const std::string& name, uint64_t size, const EntryOptions&,
                   std::chrono::system_clock::time_point time, uint32_t attributes);
    void write(const std::string& name, const void* data, size_t size);
    void closeEntry(const std::string& name);
};

void Writer::Private::openEntry(const std::string& name, uint64_t size, const EntryOptions& options,
                                std::chrono::system_clock::time_point time, uint32_t attributes) {
    if (!file) {
        throw archiveError(fileName, "Cannot add zip entry", name, "the archive is closed");
    }
    if (options.method != methodStored && options.method != methodDeflated) {
        throw archiveError(fileName, "Cannot add zip entry", name,
                           "unsupported compression method " + std::to_string(options.method));
    }
    const bool stored = methodStored == options.method;
    zip_fileinfo info = {};
    info.tmz_date = toTmZip(time);
    info.dosDate = 0;
    info.external_fa = attributes;

    const bool zip64 = stored ? size >= zip64Limit : size >= deflateZip64Threshold;
    // minizip puts a zip64 record of 20 bytes into the local header of a zip64 entry, but
    // gives the directory record one only for the sizes and offset that need it. For stored
    // entries the difference is made up with a padding record in the local header, so both
    // carry the same extra-field length.
    std::vector<uint8_t> padding;
    if (stored) {
        const off_t position = ftello(output.file);
        const uint64_t offset = position < 0 ? 0 : static_cast<uint64_t>(position);
        const uint64_t local = zip64 ? 20 : 0;
        uint64_t central = (size >= zip64Limit ? 16 : 0) + (offset >= zip64Limit ? 8 : 0);
        if (central > 0) {
            central += 4;
        }
        if (central > local) {
            const uint64_t length = central - local;
            padding.assign(length, 0);
            padding[0] = paddingExtraId & 0xFF;
            padding[1] = paddingExtraId >> 8;
            padding[2] = static_cast<uint8_t>((length - 4) & 0xFF);
            padding[3] = static_cast<uint8_t>((length - 4) >> 8);
        }
    }
    const int rc = zipOpenNewFileInZip4_64(
        file, name.c_str(), &info, padding.empty() ? nullptr : padding.data(),
        static_cast<uInt>(padding.size()), nullptr, 0, nullptr, options.method,
        stored ? 0 : options.level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0,
        options.versionMadeBy, options.flags & ~(flagEncrypted | flagDataDescriptor),
        zip64 ? 1 : 0);
    if (rc != ZIP_OK) {
        throw archiveError(fileName, "Cannot add zip entry", name);
    }
}

void Writer::Private::write(const std::string& name, const void* data, size_t size) {
    if (zipWriteInFileInZip(file, data, static_cast<unsigned>(size)) != ZIP_OK) {
        zipCloseFileInZip(file);
        throw archiveError(fileName, "Cannot add zip entry", name, "write error");
    }
}

void Writer::Private::closeEntry(const std::string& name) {
    if (zipCloseFileInZip(file) != ZIP_OK) {
        throw archiveError(fileName, "Cannot add zip entry", name);
    }
}

Writer::Writer()
    : _p(new Private) {}

Writer::~Writer() {
    if (_p->file) {
        zipClose(_p->file, nullptr);
    }
}

void Writer::_init(const std::string& fileName) {
    _p->fileName = fileName;
    _p->functions.zopen64_file = openOutput;
    _p->functions.zread_file = readOutput;
    _p->functions.zwrite_file = writeOutput;
    _p->functions.ztell64_file = tellOutput;
    _p->functions.zseek64_file = seekOutput;
    _p->functions.zclose_file = closeOutput;
    _p->functions.zerror_file = errorOutput;
    _p->functions.opaque = &_p->output;
    _p->file = zipOpen2_64(fileName.c_str(), APPEND_STATUS_CREATE, nullptr, &_p->functions);
    if (!_p->file) {
        const int code = errno;
        if (_p->output.file) {
            std::fclose(_p->output.file);
            _p->output.file = nullptr;
        }
        throw archiveError(fileName, "Cannot open output file", std::strerror(code));
    }
}

std::shared_ptr<Writer> Writer::create(const std::string& fileName) {
    auto out = std::shared_ptr<Writer>(new Writer);
    out->_init(fileName);
    return out;
}

const std::string& Writer::getFileName() const {
    return _p->fileName;
}

void Writer::addBuffer(const std::string& name, const void* data, uint64_t size,
                       const EntryOptions& options) {
    _p->openEntry(name, size, options, options.time.value_or(std::chrono::system_clock::now()),
                  options.externalAttributes.value_or(regularFileAttributes));
    const auto* bytes = static_cast<const uint8_t*>(data);
    for (uint64_t done = 0; done < size;) {
        const size_t n = static_cast<size_t>(std::min<uint64_t>(writeChunkSize, size - done));
        _p->write(name, bytes + done, n);
        done += n;
    }
    _p->closeEntry(name);
}

void Writer::addFile(const std::string& name, const std::string& path,
                     const EntryOptions& options) {
    std::FILE* in = std::fopen(path.c_str(), "rbe");
    if (!in) {
        throw archiveError(_p->fileName, "Cannot add file", path, std::strerror(errno));
    }
    struct Closer {
        std::FILE* file;
        ~Closer() { std::fclose(file); }
    } closer{in};
    struct stat st = {};
    if (::fstat(fileno(in), &st) != 0 || !S_ISREG(st.st_mode)) {
        throw archiveError(_p->fileName, "Cannot add file", path, "not a regular file");
    }
    const uint64_t size = static_cast<uint64_t>(st.st_size);
    const auto mtime = std::chrono::system_clock::from_time_t(st.st_mtime);
    _p->openEntry(name, size, options, options.time.value_or(mtime),
                  options.externalAttributes.value_or(static_cast<uint32_t>(st.st_mode) << 16));
    std::vector<uint8_t> buffer(writeChunkSize);
    uint64_t done = 0;
    while (done < size) {
        const size_t n = std::fread(buffer.data(), 1, buffer.size(), in);
        if (0 == n) {
            break;
        }
        const size_t take = static_cast<size_t>(std::min<uint64_t>(n, size - done));
        _p->write(name, buffer.data(), take);
        done += take;
        if (take < n) {
            break;
        }
    }
    if (std::ferror(in)) {
        zipCloseFileInZip(_p->file);
        throw archiveError(_p->fileName, "Cannot add file", path, "read error");
    }
    if (done != size || std::fgetc(in) != EOF) {
        // The entry's size was fixed when it was opened.
        zipCloseFileInZip(_p->file);
        throw archiveError(_p->fileName, "Cannot add file", path,
                           "the file changed while it was read");
    }
    _p->closeEntry(name);
}

void Writer::close() {
    if (!_p->file) {
        return;
    }
    const int rc = zipClose(_p->file, nullptr);
    _p->file = nullptr;
    if (rc != ZIP_OK) {
        throw archiveError(_p->fileName, "Cannot close output file");
    }
}

} // namespace vl::zip
