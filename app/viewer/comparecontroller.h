#pragma once

#include <engine/core/ObserverValue.h>
#include <engine/timeline/CompareOptions.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

class MediaBase;

//! A/B compare: which playlist item is B, the media back end that plays it, and the compare
//! settings as observable values (compare switched on, B shown with A's colour settings, the
//! engine's compare options). GUI thread only.
class CompareController {
public:
    //! The back ends B can be opened with, tried by the file's suffix.
    enum class BackEnd { PDF, Engine };
    //! Makes an empty back end of a kind; null when that kind cannot be made.
    using BackEndFactory = std::function<MediaBase*(BackEnd)>;

    CompareController();
    //! Releases the observable values; B is not closed here (the main window unloads it first).
    ~CompareController();

    CompareController(const CompareController&) = delete;
    CompareController& operator=(const CompareController&) = delete;

    //! Compare switched on and a mode other than A.
    bool InCompareMode() const;
    //! Sets the three values (observers are called for the ones that change), then opens B when
    //! compare was switched on or the options changed, or closes it when compare was switched
    //! off. Switched on while no B or A itself is chosen, B becomes the first other item the
    //! compare window lists (A against itself shows nothing). The viewer is always redrawn.
    void SetCompareOptions(bool enabled, bool applyAColour,
                           const vl::timeline::CompareOptions& options);
    //! Chooses B; in compare mode B is opened. Choosing -1 does not close a loaded B.
    void SetCurrentMovieIndex(unsigned int id);
    //! After an item was added: the first item added while no B is chosen becomes B.
    void AddMovie(unsigned int id);
    //! When B is removed, the first item of the playlist becomes B.
    void RemoveMovie(unsigned int id);
    void ClearPlayList();
    //! Opens the item as B (closing the previous B first).
    void LoadMedia(unsigned int id);
    void UnloadMedia();
    //! Links a freshly opened B to A: B caches nothing, A plays B as its compare media.
    void CommonMediaSetup();

    //! Replaces how back ends are made (tests, and the media back ends as they are built).
    void SetBackEndFactory(BackEndFactory factory) { backEndFactory = std::move(factory); }

    int32_t compareMovieId = -1;
    //! The open back end of B, owned; null while B is not loaded.
    MediaBase* compareMedia = nullptr;
    //! The item `compareMedia` plays; -1 while B is not loaded. A B chosen while nothing loads
    //! it (mode A) differs from it until the next mode change loads the choice.
    int32_t loadedMovieId = -1;
    std::shared_ptr<vl::observer::Value<bool>> applyAColourToB;
    std::shared_ptr<vl::observer::Value<bool>> compareEnabled;
    std::shared_ptr<vl::observer::Value<vl::timeline::CompareOptions>> compareOptions;
    //! Set by the main window while Control is held in compare mode: the viewer draws the wipe
    //! handle.
    bool showWipeHandle = false;

    static std::shared_ptr<CompareController> instance;

private:
    MediaBase* makeBackEnd(BackEnd kind);
    //! Chooses the default B when none or A itself is chosen.
    void chooseDefaultB();

    BackEndFactory backEndFactory;
};

//! The compare controller, created on first use on the GUI thread; it installs its preference
//! hooks ("compareMode", "compareApplyAColourToB") when it is made.
CompareController* GetCompareController();

//! Test only: drops the controller (closing a loaded B) and its hooks.
void ResetCompareControllerForTests();
