#include "engine/timeline/OTIOZWriter.h"

#include "engine/core/Format.h"
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/ImageSequenceReference.h"
#include "engine/zip/Writer.h"

#include <cctype>
#include <filesystem>
#include <map>
#include <set>
#include <stdexcept>

namespace otio = opentimelineio;

namespace vl {
namespace timeline {

namespace {

// The file name part of a URL: after its last "/", or after its last backslash when it has no
// "/".
std::string getURLFileName(const std::string& url) {
    auto i = url.rfind('/');
    if (std::string::npos == i) {
        i = url.rfind('\\');
    }
    return std::string::npos == i ? url : url.substr(i + 1);
}

// The folder of the archive in which media entries are stored: "media/", and "media/1/",
// "media/2/" ... for media whose file names are taken already by other files.
std::string getMediaFolder(size_t index) {
    return 0 == index ? std::string("media/")
                      : static_cast<std::string>(
                            string::Format("media/{0}/").arg(static_cast<int>(index)));
}

class OTIOZWriter {
public:
    OTIOZWriter(const std::string& fileName,
                const otio::SerializableObject::Retainer<otio::Timeline>& timeline,
                const std::string& directory, bool& created) {
        if (!timeline) {
            throw std::runtime_error("No timeline");
        }
        // The copy that is rewritten and stored.
        otio::ErrorStatus errorStatus;
        const std::string json = timeline->to_json_string(&errorStatus, nullptr, 4);
        otio::SerializableObject::Retainer<> object(
            otio::SerializableObject::from_json_string(json, &errorStatus));
        auto copy = otio::dynamic_retainer_cast<otio::Timeline>(object);
        if (!copy) {
            throw std::runtime_error("Cannot copy the timeline");
        }

        _directory = directory;
        for (auto& c : _directory) {
            if ('\\' == c) {
                c = '/';
            }
        }
        if (!_directory.empty() && _directory.back() != '/') {
            _directory += '/';
        }

        for (const auto& clip : copy->find_clips()) {
            auto reference = clip->media_reference();
            if (auto external = dynamic_cast<otio::ExternalReference*>(reference)) {
                const std::string& url = external->target_url();
                const std::string folder =
                    _addFiles({{_getMediaFileName(url), getURLFileName(url)}});
                external->set_target_url(folder + getURLFileName(url));
            } else if (auto sequence = dynamic_cast<otio::ImageSequenceReference*>(reference)) {
                // Every image that a reader of the bundle looks for: those of the reference's
                // available range at its frame step, each stored under the name the reader
                // gives it once the URL base names the folder of the archive.
                const int count = sequence->number_of_images_in_sequence();
                std::vector<std::string> paths;
                for (int i = 0; i < count; ++i) {
                    const std::string url = sequence->target_url_for_image_number(i);
                    if (url.empty()) {
                        throw std::runtime_error(static_cast<std::string>(
                            string::Format("Cannot get the file name of image {0}").arg(i)));
                    }
                    paths.push_back(_getMediaFileName(url));
                }
                sequence->set_target_url_base(std::string());
                std::vector<std::pair<std::string, std::string>> files;
                for (int i = 0; i < count; ++i) {
                    files.emplace_back(paths[i], sequence->target_url_for_image_number(i));
                }
                sequence->set_target_url_base(_addFiles(files));
            }
        }

        // The writer reports its failures with the archive name and the reason.
        _writer = zip::Writer::create(fileName);
        created = true;
        _addCompressed("1.0.0", "version.txt");
        _addCompressed(copy->to_json_string(nullptr, nullptr, 4), "content.otio");
        for (const auto& [path, name] : _media) {
            zip::EntryOptions options;
            options.method = zip::methodStored;
            _writer->addFile(name, path, options);
        }
        _writer->close();
    }

private:
    // The path on disk of a URL.
    std::string _getMediaFileName(const std::string& url) const {
        std::string out = url;
        if (0 == out.compare(0, 7, "file://")) {
            out.erase(0, 7);
        }
        if (!out.empty() && ('/' == out[0] || '\\' == out[0])) {
            return out;
        }
        if (out.size() >= 2 && std::isalpha(static_cast<unsigned char>(out[0])) && ':' == out[1]) {
            return out;
        }
        return _directory + out;
    }

    // Adds the files of one media reference (paths on disk and file names) to the media
    // table, all in one folder of the archive whose entry names either are free or already
    // name the same files, and returns the folder.
    std::string _addFiles(const std::vector<std::pair<std::string, std::string>>& files) {
        for (size_t index = 0;; ++index) {
            const std::string folder = getMediaFolder(index);
            bool fits = true;
            for (const auto& [path, name] : files) {
                const std::string entry = folder + name;
                const auto i = _media.find(path);
                if (i != _media.end() ? i->second != entry : _entries.count(entry) > 0) {
                    fits = false;
                    break;
                }
            }
            if (fits) {
                for (const auto& [path, name] : files) {
                    const std::string entry = folder + name;
                    _media[path] = entry;
                    _entries.insert(entry);
                }
                return folder;
            }
        }
    }

    void _addCompressed(const std::string& content, const std::string& name) {
        zip::EntryOptions options;
        options.method = zip::methodDeflated;
        options.level = 6;
        options.versionMadeBy = zip::versionMadeByUnix;
        options.flags = zip::flagUtf8;
        _writer->addBuffer(name, content.data(), content.size(), options);
    }

    std::string _directory;
    // Path on disk to entry name, in ascending order of the paths.
    std::map<std::string, std::string> _media;
    std::set<std::string> _entries;
    std::shared_ptr<zip::Writer> _writer;
};

} // namespace

bool writeOTIOZ(const std::string& fileName,
                const otio::SerializableObject::Retainer<otio::Timeline>& timeline,
                const std::string& directory, std::string* error) {
    bool out = false;
    bool created = false;
    try {
        OTIOZWriter writer(fileName, timeline, directory, created);
        out = true;
    } catch (const std::exception& e) {
        if (error) {
            *error = e.what();
        }
    }
    if (!out && created) {
        // Leave no partial archive behind; a file the writer never replaced stays.
        std::error_code ec;
        std::filesystem::remove(fileName, ec);
    }
    return out;
}

} // namespace timeline
} // namespace vl
