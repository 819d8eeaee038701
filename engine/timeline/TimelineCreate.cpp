/*
 * Turns a path into a timeline object, and that object into a running Timeline. A path is first
 * tried as media through the I/O system, which gives a stack of at most one video and one audio
 * track. If that yields nothing, readOTIO tries it as a timeline file or bundle. The readers
 * opened to learn the media's time ranges are collected as probes; Timeline::create moves them
 * into the new Timeline, while the free create functions let them go. Failures of the media
 * attempt are held as text and surface only when the second attempt fails too.
 */
#include "engine/timeline/Timeline.h"
#include "engine/timeline/TimelinePrivate.h"

#include "engine/timeline/MemoryReference.h"

#include "engine/core/Context.h"
#include "engine/core/FileInfo.h"
#include "engine/core/Format.h"
#include "engine/core/String.h"
#include "engine/io/System.h"
#include "engine/otio/Clip.h"
#include "engine/otio/ExternalReference.h"
#include "engine/otio/ImageSequenceReference.h"
#include "engine/zip/Reader.h"

#include <algorithm>
#include <stdexcept>

namespace otio = opentimelineio;

namespace vl {
namespace timeline {

namespace {

//! The largest timeline text a bundle's "content.otio" inflates to: its read and parse take
//! several times its size, and a real timeline's text is a few megabytes.
constexpr uint64_t maxOTIOZContentSize = 64 * 1024 * 1024;

// Puts the subject first, as in "content.otio: Cannot find zip entry".
std::string errorText(const std::string& subject, const std::string& text) {
    return string::KeyFormat("{0}: {1}").arg(subject).arg(text);
}

// Local means no protocol, or one that begins with "file:" in any letter case; rfind with position
// 0 tests the prefix only.
bool isLocal(const file::Path& path) {
    const std::string protocol = string::toLower(path.getProtocol());
    return protocol.empty() || protocol.rfind("file:", 0) == 0;
}

// The URL of a clip's media, which the reading side resolves against the folder of the
// timeline's path: a file in that folder by its name alone, any other local file by a path that
// does not depend on that folder, anything else as it stands.
std::string getClipURL(const file::Path& media, const file::Path& timelinePath) {
    if (!isLocal(media)) {
        return media.get();
    }
    // For a timeline at "/a/b/shot.mov", media "/a/b/shot.wav" becomes "shot.wav". The directories
    // are compared as written, so a relative and an absolute spelling of one folder do not match
    // here.
    if (media.getDirectory() == timelinePath.getDirectory()) {
        return media.get(-1, file::PathType::FileName);
    }
    if (media.isAbsolute()) {
        return media.get();
    }
    // A relative path in another folder is pinned to the current directory, since the reading side
    // would otherwise resolve it against the timeline's folder. The parts are joined without a
    // separator, so getCWD() has to end in one.
    return file::getCWD() + media.get(-1, file::PathType::NoProtocol);
}

// Looks for the sound that belongs to an image sequence, in the way the mode asks for. The result
// is an empty path when nothing matches or the mode is none of the three handled here, and the
// caller takes that as no separate audio.
file::Path getAudioPath(const file::Path& path, FileSequenceAudio fileSequenceAudio,
                        const std::string& fileName, const std::string& directory,
                        const file::PathOptions& pathOptions,
                        const std::shared_ptr<system::Context>& context) {
    file::Path out;
    auto ioSystem = context->getSystem<io::System>();
    // Without an I/O system the set is empty, so the two modes that match by extension find
    // nothing.
    const auto extensions = ioSystem
                                ? ioSystem->getExtensions(static_cast<int>(io::FileType::Audio))
                                : std::set<std::string>();
    switch (fileSequenceAudio) {
        case FileSequenceAudio::BaseName: {
            std::vector<std::string> stems;
            // The base name of a numbered sequence can end in the dot before the number. For
            // "shot.0001.exr" it is "shot.", which gives the candidates "shot..wav" and, through
            // the second stem, "shot.wav".
            stems.push_back(path.getDirectory() + path.getBaseName());
            std::string baseName = path.getBaseName();
            if (!baseName.empty() && '.' == baseName.back()) {
                baseName.pop_back();
            }
            stems.push_back(path.getDirectory() + baseName);
            for (const auto& stem : stems) {
                for (const auto& extension : extensions) {
                    const file::Path candidate(stem + extension, pathOptions);
                    if (file::exists(candidate.get())) {
                        out = candidate;
                        // Leaves only the loop over extensions. The second stem is still tried,
                        // and a file found for it takes the place of one found for the first.
                        break;
                    }
                }
            }
            break;
        }
        case FileSequenceAudio::FileName:
            // The name is taken as given with no check that the file exists, unlike the other two
            // modes, so a missing file shows only when it is read.
            out = file::Path(path.getDirectory() + fileName, pathOptions);
            break;
        case FileSequenceAudio::Directory: {
            const file::Path directoryPath(path.getDirectory(), directory, pathOptions);
            file::ListOptions listOptions;
            listOptions.maxNumberDigits = pathOptions.maxNumberDigits;
            std::vector<file::FileInfo> list;
            file::list(directoryPath.get(), list, listOptions);
            // The loop runs through the whole listing, so with several audio files in the
            // directory the last one listed is used.
            for (const auto& i : list) {
                if (i.getType() != file::Type::Directory &&
                    extensions.count(i.getPath().getExtension())) {
                    out = i.getPath();
                }
            }
            break;
        }
        default:
            break;
    }
    return out;
}

// Turns both ways append_child can report failure, its return value and the status, into an
// exception, so that building a timeline stops at the first child that is refused.
void append(otio::Composition* composition, otio::Composable* child) {
    otio::ErrorStatus status;
    if (!composition->append_child(child, &status) || otio::is_error(status)) {
        throw std::runtime_error("Cannot append child");
    }
}

} // namespace

// Failures come back in two ways: JSON errors go to errorStatus with an empty result, while
// problems with the archive or its entries throw. An empty result without an error means the
// extension is not handled or the content is some other kind of object.
otio::SerializableObject::Retainer<otio::Timeline> readOTIO(const file::Path& path,
                                                            otio::ErrorStatus* errorStatus) {
    otio::SerializableObject::Retainer<otio::Timeline> out;
    const std::string fileName = path.get();
    const std::string extension = string::toLower(path.getExtension());
    if (".otio" == extension) {
        out = takeOTIOReadAhead(fileName);
        if (out) {
            return out;
        }
        // The retainer owns whatever the file holds. If the root object is no timeline, the cast
        // gives null and the object is released at the end of the scope; otherwise out shares
        // ownership and keeps it alive.
        otio::SerializableObject::Retainer<> object(
            otio::SerializableObject::from_json_file(fileName, errorStatus));
        out = dynamic_cast<otio::Timeline*>(object.value);
    } else if (".otioz" == extension) {
        std::shared_ptr<zip::Reader> reader;
        try {
            reader = zip::Reader::create(fileName);
        } catch (const std::exception&) {
            throw std::runtime_error(errorText(fileName, "Cannot open zip reader"));
        }
        const std::string contentName = "content.otio";
        if (!reader->find(contentName)) {
            throw std::runtime_error(errorText(contentName, "Cannot find zip entry"));
        }
        std::string text;
        {
            // The inner scope frees the raw bytes before the parse, so they are not held in memory
            // beside the text and the objects made from it.
            std::vector<uint8_t> content;
            try {
                content = reader->read(contentName, maxOTIOZContentSize);
            } catch (const std::exception& error) {
                throw std::runtime_error(error.what());
            }
            // The text ends at the first zero byte, or at the end of the entry when there is none.
            text.assign(content.begin(), std::find(content.begin(), content.end(), 0));
        }
        otio::SerializableObject::Retainer<> object(
            otio::SerializableObject::from_json_string(text, errorStatus));
        out = dynamic_cast<otio::Timeline*>(object.value);
        // Returns before the archive is mapped; errorStatus tells a parse error from valid JSON
        // that is no timeline.
        if (!out) {
            return out;
        }

        // The memory references made below point straight into this mapping, so their pointers are
        // valid only while it exists. That is why fileIO is handed to each of them along with the
        // addresses.
        auto fileIO =
            file::FileIO::create(fileName, file::Mode::Read, file::ReadType::MemoryMapped);
        const uint8_t* memoryStart = fileIO->getMemoryStart();
        const uint64_t memorySize = fileIO->getSize();
        // The media are read in place: each entry must be stored, unencrypted, with its data
        // inside the mapped file as its local header places it.
        auto getEntry = [&reader, memorySize, &fileName](const std::string& name) {
            if (!reader->find(name)) {
                throw std::runtime_error(errorText(name, "Cannot find zip entry"));
            }
            const zip::StoredRange range = reader->getStoredRange(name);
            // Written as a subtraction because offset plus size could wrap around. With a file of
            // 1000 bytes, an entry at 900 with size 200 fails since 200 is more than the 100 left.
            // An offset past the end is caught by the first test, so the subtraction cannot go
            // below zero.
            if (range.offset > memorySize || range.size > memorySize - range.offset) {
                throw zip::InvalidEntryError(fileName, name,
                                             "the data extends past the end of the file");
            }
            return range;
        };
        // Clips with any other kind of media reference, or none, are left as they are.
        for (const auto& clip : out->find_clips()) {
            if (auto external = dynamic_cast<otio::ExternalReference*>(clip->media_reference())) {
                const std::string name = file::Path(external->target_url()).get();
                const auto range = getEntry(name);
                // The old reference belongs to the clip and may be destroyed by this call. Its
                // URL, range and metadata are read while the arguments are built, before it is
                // replaced.
                clip->set_media_reference(new ZipMemoryReference(
                    fileIO, external->target_url(), memoryStart + range.offset, range.size,
                    external->available_range(), external->metadata()));
            } else if (auto sequence =
                           dynamic_cast<otio::ImageSequenceReference*>(clip->media_reference())) {
                // The two lists run in parallel: memory[i] and sizes[i] describe image i. One
                // image without a usable entry throws, which fails the whole bundle instead of
                // leaving a hole in the sequence.
                std::vector<const uint8_t*> memory;
                std::vector<size_t> sizes;
                const int count = sequence->number_of_images_in_sequence();
                for (int i = 0; i < count; ++i) {
                    const std::string name =
                        file::Path(sequence->target_url_for_image_number(i)).get();
                    const auto range = getEntry(name);
                    memory.push_back(memoryStart + range.offset);
                    sizes.push_back(range.size);
                }
                clip->set_media_reference(new ZipMemorySequenceReference(
                    fileIO, sequence->target_url_for_image_number(0), memory, sizes,
                    sequence->available_range(), sequence->metadata()));
            }
        }
    }
    return out;
}

// Does the work of all the create functions that start from a path. Each reader that delivered its
// information is appended to probes with the path and I/O options it was opened with. Throws when
// neither the media attempt nor readOTIO gives a timeline.
otio::SerializableObject::Retainer<otio::Timeline>
createKeepingReaders(const file::Path& inputPath, const file::Path& inputAudioPath,
                     const std::shared_ptr<system::Context>& context, const Options& options,
                     std::vector<ProbeRead>& probes) {
    otio::SerializableObject::Retainer<otio::Timeline> out;
    std::string error;
    file::Path path = inputPath;
    file::Path audioPath = inputAudioPath;
    try {
        auto ioSystem = context->getSystem<io::System>();
        if (!ioSystem) {
            // Caught below like any other media error, so a timeline file can still be opened
            // without an I/O system.
            throw std::runtime_error("No I/O system");
        }
        bool isSequence = false;
        // An image whose name has no frame number is handled as a single file, with an external
        // reference instead of a sequence reference.
        if (io::FileType::Sequence == ioSystem->getFileType(path.getExtension()) &&
            !path.getNumber().empty()) {
            isSequence = true;
            // An equal minimum and maximum means the path names one frame. The directory is then
            // listed to find the entry this frame belongs to, so that "shot.0005.exr" opens the
            // sequence around it. A path that already spans a range skips the listing, and one
            // without a match stays as it is.
            if (path.getSequence().getMin() == path.getSequence().getMax()) {
                file::ListOptions listOptions;
                listOptions.sequenceExtensions = {string::toLower(path.getExtension())};
                listOptions.maxNumberDigits = options.pathOptions.maxNumberDigits;
                std::vector<file::FileInfo> list;
                // Cuts the full path after the protocol and directory, which are its first
                // characters: for "/a/b/shot.0005.exr" that is 0 + 5 characters, "/a/b/". A bare
                // file name leaves an empty string, which is listed as ".".
                const std::string directory =
                    path.get(-1, file::PathType::Full)
                        .substr(0, path.getProtocol().size() + path.getDirectory().size());
                file::list(directory.empty() ? std::string(".") : directory, list, listOptions);
                for (const auto& i : list) {
                    if (path.sequence(i.getPath())) {
                        path = i.getPath();
                        break;
                    }
                }
            }
            // A path given by the caller wins over the search, and the search is made for
            // sequences only.
            if (audioPath.get().empty()) {
                audioPath =
                    getAudioPath(path, options.fileSequenceAudio, options.fileSequenceAudioFileName,
                                 options.fileSequenceAudioDirectory, options.pathOptions, context);
            }
        }

        // The probes are found again by the paths the clips give, which never carry a frame
        // number for a movie: "shot24.mov" is no frame 24.
        file::PathOptions movieNames;
        movieNames.maxNumberDigits = 0;
        // A null reader means the path is not taken as media. Then out stays empty, no error text
        // is set, and readOTIO below gets its turn.
        if (auto read = ioSystem->read(path, options.ioOptions)) {
            // Waits for the reader to deliver its information and rethrows its failure. The reader
            // joins the probes only after this, so one that failed is not kept.
            const io::Info info = read->getInfo().get();
            probes.push_back({file::Path(path.get(), movieNames), options.ioOptions, read});
            // Leaves the probe list as the holder of the reader from here on.
            read.reset();

            // Held by retainers because the audio read and the appends further down can throw
            // before a stack owns the tracks.
            otio::SerializableObject::Retainer<otio::Track> videoTrack;
            otio::SerializableObject::Retainer<otio::Track> audioTrack;
            std::optional<opentime::RationalTime> startTime;
            if (!info.video.empty()) {
                otio::MediaReference* reference = nullptr;
                if (isSequence) {
                    // Image names are put together from base name, padded number and extension:
                    // "shot.", 1 with padding 4 and ".exr" give "shot.0001.exr". The base URL is
                    // empty for local files, which are resolved against the timeline's folder, and
                    // keeps protocol and directory for others. The first frame comes from the
                    // start of the video time, with a step of 1.
                    reference = new otio::ImageSequenceReference(
                        isLocal(path) ? std::string() : path.getProtocol() + path.getDirectory(),
                        path.getBaseName(), path.getExtension(),
                        static_cast<int>(info.videoTime.start_time().value()), 1,
                        info.videoTime.duration().rate(), static_cast<int>(path.getPadding()),
                        otio::ImageSequenceReference::MissingFramePolicy::error, info.videoTime);
                } else {
                    reference = new otio::ExternalReference(getClipURL(path, path), info.videoTime);
                }
                auto clip = new otio::Clip(std::string(), reference, info.videoTime);
                videoTrack = new otio::Track("Video", std::nullopt, otio::Track::Kind::video);
                append(videoTrack, clip);
                startTime = info.videoTime.start_time();
            }

            // A separate audio path takes precedence: the media's own audio is then not used, even
            // when no reader accepts that path.
            if (!audioPath.get().empty()) {
                if (auto audioRead = ioSystem->read(audioPath, options.ioOptions)) {
                    const io::Info audioInfo = audioRead->getInfo().get();
                    probes.push_back(
                        {file::Path(audioPath.get(), movieNames), options.ioOptions, audioRead});
                    auto clip =
                        new otio::Clip(std::string(),
                                       new otio::ExternalReference(getClipURL(audioPath, path),
                                                                   audioInfo.audioTime),
                                       audioInfo.audioTime);
                    audioTrack = new otio::Track("Audio", std::nullopt, otio::Track::Kind::audio);
                    append(audioTrack, clip);
                }
            } else if (info.audio.channelCount > 0 &&
                       info.audio.dataType != audio::DataType::None && info.audio.sampleRate > 0) {
                // Audio sets the start of the timeline only when there is no video or its start
                // time is invalid.
                if (!startTime || startTime->is_invalid_time()) {
                    startTime = info.audioTime.start_time();
                }
                auto clip = new otio::Clip(
                    std::string(),
                    new otio::ExternalReference(getClipURL(path, path), info.audioTime),
                    info.audioTime);
                audioTrack = new otio::Track("Audio", std::nullopt, otio::Track::Kind::audio);
                append(audioTrack, clip);
            }

            auto stack = new otio::Stack();
            otio::SerializableObject::Retainer<otio::Stack> stackRetainer(stack);
            if (videoTrack) {
                append(stack, videoTrack);
            }
            if (audioTrack) {
                append(stack, audioTrack);
            }
            // Assigned only once all reads and appends have succeeded. An exception before this
            // point leaves out empty, which is what sends control on to readOTIO.
            out = new otio::Timeline(path.get());
            out->set_tracks(stack);
            if (startTime && startTime->is_valid_time()) {
                out->set_global_start_time(*startTime);
            }
        }
    } catch (const std::exception& e) {
        // Kept, not thrown, because the path may still be a timeline file. The text is used only
        // if that attempt also comes back empty without an error of its own.
        error = e.what();
    }

    context->log("vl::timeline::create",
                 string::KeyFormat("\n    Create from path: {0}\n    Audio path: {1}")
                     .arg(path.get())
                     .arg(audioPath.get()),
                 log::Type::Message);

    if (!out) {
        otio::ErrorStatus status;
        // Outside the try block, so exceptions about a bundle's archive or entries reach the
        // caller unchanged.
        out = readOTIO(path, &status);
        // An error from the parser replaces the one from the media attempt. Without one, the
        // message names the path and adds the media error if there was any.
        if (otio::is_error(status)) {
            out = nullptr;
            error = status.full_description;
        } else if (!out) {
            // Keep the reason the media could not be read, when there was one.
            error = error.empty() ? errorText(path.get(), "Cannot read timeline")
                                  : errorText(path.get(), "Cannot read timeline: " + error);
        }
    }
    if (!out) {
        throw std::runtime_error(error);
    }

    // Records the paths actually used, after the sequence listing and the audio search, not those
    // passed in. Anything a timeline file already stored under this key is replaced.
    otio::AnyDictionary dict;
    dict["path"] = path.get();
    dict["audioPath"] = audioPath.get();
    out->metadata()["Velorin"] = dict;
    return out;
}

otio::SerializableObject::Retainer<otio::Timeline>
create(const file::Path& path, const file::Path& audioPath,
       const std::shared_ptr<system::Context>& context, const Options& options) {
    // The readers are dropped on return, since a bare timeline object has nothing to hold them.
    std::vector<ProbeRead> probes;
    return createKeepingReaders(path, audioPath, context, options, probes);
}

otio::SerializableObject::Retainer<otio::Timeline>
create(const file::Path& path, const std::shared_ptr<system::Context>& context,
       const Options& options) {
    // The empty audio path still allows the audio search when the path is a sequence.
    return create(path, file::Path(), context, options);
}

std::shared_ptr<Timeline> Timeline::create(const file::Path& path,
                                           const std::shared_ptr<system::Context>& context,
                                           const Options& options) {
    // Inside the class the unqualified name finds the static members, not the free functions of
    // the same name, so this returns a Timeline and keeps the readers.
    return create(path, file::Path(), context, options);
}

std::shared_ptr<Timeline> Timeline::create(const file::Path& path, const file::Path& audioPath,
                                           const std::shared_ptr<system::Context>& context,
                                           const Options& options) {
    // The readers that learned the media's information go on to serve the timeline: opening a
    // movie again (its container, its decoders and their threads) costs as much as the first
    // time.
    std::vector<ProbeRead> probes;
    auto otioTimeline = createKeepingReaders(path, audioPath, context, options, probes);
    // The constructor is protected, which rules out std::make_shared. The shared pointer has to
    // exist before _init runs for shared_from_this to work there.
    auto out = std::shared_ptr<Timeline>(new Timeline);
    // Moved in ahead of _init, so the readers are already in place when it runs.
    out->_p->probes = std::move(probes);
    out->_init(otioTimeline, context, options);
    return out;
}

std::shared_ptr<Timeline> Timeline::create(const std::string& fileName,
                                           const std::shared_ptr<system::Context>& context,
                                           const Options& options) {
    return create(file::Path(fileName, options.pathOptions), file::Path(), context, options);
}

std::shared_ptr<Timeline> Timeline::create(const std::string& fileName,
                                           const std::string& audioFileName,
                                           const std::shared_ptr<system::Context>& context,
                                           const Options& options) {
    // Both names are parsed with the same path options, so digits are split off as frame numbers
    // by the same rule in each.
    return create(file::Path(fileName, options.pathOptions),
                  file::Path(audioFileName, options.pathOptions), context, options);
}

} // namespace timeline
} // namespace vl
