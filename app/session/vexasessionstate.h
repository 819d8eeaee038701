#pragma once

#include <cstddef>
#include <deque>
#include <string>

// Records of the state this client sent with includeMe "true", kept until the server hands the
// command back, so that the echo is recognised and not applied a second time.

//! Floats are equal when they compare equal or differ by strictly less than the tolerance; a
//! NaN equals nothing.
bool VexaNearlyEqual(float a, float b, float tolerance);

struct ColourStateInformation {
    ColourStateInformation(float redAdd, float greenAdd, float blueAdd, float redMult,
                           float greenMult, float blueMult, float saturation, float gamma,
                           float tint, float contrast, float allChannelsAdd, float brightness,
                           int colourRange, int activeChannels, bool applyToAll, bool apply,
                           bool invert);
    bool operator==(const ColourStateInformation& other) const;

    float redAdd, greenAdd, blueAdd;
    float redMult, greenMult, blueMult;
    float saturation, gamma, tint, contrast;
    float allChannelsAdd, brightness;
    int colourRange;
    int activeChannels;
    bool applyToAll, apply, invert;
};

struct MaskingStateInformation {
    MaskingStateInformation(bool applyToAll, bool enabled, float alpha, float widthRatio,
                            float heightRatio, float scale, float x, float y);
    bool operator==(const MaskingStateInformation& other) const;

    bool applyToAll, enabled;
    float alpha, widthRatio, heightRatio, scale, x, y;
};

struct CompareStateInformation {
    CompareStateInformation(int compareItemId, bool on, int mode, float wipeRotation,
                            float wipeCentreX, float wipeCentreY, float overlay,
                            bool useAColourOnB);
    bool operator==(const CompareStateInformation& other) const;

    int compareItemId;
    bool on;
    int mode;
    float wipeRotation, wipeCentreX, wipeCentreY, overlay;
    bool useAColourOnB;
};

struct ZoomStateInformation {
    ZoomStateInformation(float factor, float centreX, float centreY);
    bool operator==(const ZoomStateInformation& other) const;

    float factor, centreX, centreY;
};

//! Play and pause as the very argument texts: compared as texts, not as numbers.
struct PlayStateInformation {
    PlayStateInformation(const std::string& command, const std::string& position,
                         const std::string& speed);
    bool operator==(const PlayStateInformation& other) const;

    std::string command, position, speed;
};

struct ScreenNoteTextStateInformation {
    explicit ScreenNoteTextStateInformation(const std::string& text);
    bool operator==(const ScreenNoteTextStateInformation& other) const;

    std::string text;
};

struct ScreenNotePosFontAndColourStateInformation {
    ScreenNotePosFontAndColourStateInformation(int red, int green, int blue, float x, float y,
                                               int fontSize, const std::string& font);
    bool operator==(const ScreenNotePosFontAndColourStateInformation& other) const;

    int red, green, blue, fontSize;
    float x, y;
    std::string font;
};

//! A first-in, first-out queue of sent records. It keeps at most `Limit` records, dropping the
//! oldest, so a server that never echoes cannot grow it without end.
template <typename Record>
class VexaEchoQueue {
public:
    static constexpr std::size_t Limit = 1000;

    void push(Record record) {
        if (records.size() >= Limit) {
            records.pop_front();
        }
        records.push_back(std::move(record));
    }
    //! The echo test: true (drop the message) when `sender` is this client and `received`
    //! equals the oldest record, which is removed. Otherwise the queue is emptied and the
    //! message applies.
    bool IsOwnEcho(const std::string& sender, const std::string& ownSender,
                   const Record& received) {
        if (sender != ownSender) {
            records.clear();
            return false;
        }
        if (records.empty()) {
            return false;
        }
        if (records.front() == received) {
            records.pop_front();
            return true;
        }
        records.clear();
        return false;
    }
    void clear() { records.clear(); }
    bool empty() const { return records.empty(); }
    std::size_t size() const { return records.size(); }
    const Record& front() const { return records.front(); }
    const Record& back() const { return records.back(); }

private:
    std::deque<Record> records;
};
