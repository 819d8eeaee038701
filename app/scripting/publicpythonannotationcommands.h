#pragma once

#include <string>
#include <vector>

//! Module "PublicPythonAnnotationCommands", alias `korvalaAnnotation`: frame notes, clearing
//! annotations, the frames that carry them, saved frames and the notes PDF. Frames count from 0.
class PublicPythonAnnotationCommands {
public:
    //! Sets the note's text, making the note when the frame has none; nothing for an item
    //! without a local file.
    void SetFrameNote(int itemId, int frame, std::string text);
    std::string GetFrameNote(int itemId, int frame);
    void ClearAnnotationsOnCurrentFrame();
    //! The drawings go; a note without text goes, a note with text stays; the marker goes.
    void ClearAnnotationsOnFrame(int itemId, int frame);
    void ClearAnnotationsOnMedia(int itemId);
    std::vector<int> GetAnnotatedFramesOnMedia(int itemId);
    std::vector<int> GetNotatedFramesOnMedia(int itemId);
    std::vector<int> GetAnnotatedOrNotatedFramesOnMedia(int itemId);
    //! Saves the playlist's annotated frames, then writes the notes PDF; its absolute path, or
    //! empty when it could not be written.
    std::string ExportAllAnnotationsAndNotesToPDF();
    std::string SaveCurrentFrame();
    //! The ordinary images first, then the 360-degree ones when the current item has such
    //! drawings; the 360 flag and the current item and frame are put back.
    std::vector<std::string> SaveAllAnnotatedFramesOnMedia(int itemId);
};
