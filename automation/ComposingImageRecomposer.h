#pragma once
// ComposingImageRecomposer: the image composition's recomposer. It arranges the cameras of every
// multi-camera live frame into the panels of one composed frame, as the project's layout (section
// "ImageRecomposer", value "Layout") says; the panel conditions (value "Conditions", a condition
// set without the types that measure a probed image) decide while it runs which panels take a new
// image. Their states go on with the composed frame under the name space "C".
//
// The layout read last from the project (the settings layout) becomes the one composing (the
// active layout) only when made and in ApplyPendingLayout. Composition runs whenever the active
// layout is enabled; the conditions are evaluated only between Start and Stop, and without them
// every panel updates on every frame. Cameras no panel names get panels of their own; a layout
// that is not enabled, and a composition the image library refuses, pass the frame through.
//
// Threads: ComposeFrame runs on the live-frame worker, everything else on the user-interface
// thread; the base's (recursive) mutex serialises them all.
#include "acquisition/ImageRecomposer.h"
#include "automation/ImageRecomposerImpl.h"
#include "automation/ImageRecomposerLayout.h"
#include "platform/dravune/SettingsProfile.h"
#include "platform/norvaly/NorvalyConditionState.h"
#include "platform/zentaro/ActionConditionFactory.h"
#include "platform/zentaro/ActionConditionSelfSet.h"
#include "platform/zentaro/DAQDevicePool.h"
#include "platform/zentaro/PTZDevice.h"

#include <QDateTime>

#include <vector>

namespace tessaro {


class ComposingImageRecomposer final : public ImageRecomposer
{
public:
    // Over the current project's section "ImageRecomposer".
    ComposingImageRecomposer();
    // Over the given section (it follows project loads, as the project's own sections do).
    explicit ComposingImageRecomposer(CRefcountPtr<SettingsProfile> section);

    // The settings layout, completed for the last input frame.
    void GetLayout(ImageRecomposerLayout& layout);
    bool IsEnabled();
    // The panel conditions (changed only while not running).
    ActionConditionSet& GetConditionSet() { return m_conditions; }
    bool IsRunning();

    // Starts evaluating the panel conditions with the devices (either may be null); `value` is 0.
    // Nothing when running. Throws CCustomException when the settings layout is not valid.
    void Start(DAQDevicePool* daqPool, PTZDevice* ptzDevice, int value);
    void Stop();
    // Forgets the last input frame and every panel image.
    void ResetComposition();
    // Reads the project's section again into the settings layout and the conditions.
    void LoadSettings();
    // False with the reason in `error` (when given) when the layout does not use every camera of
    // the last input frame or a panel names a condition the set does not have.
    bool ValidateLayout(const ImageRecomposerLayout& layout, CString* error);
    // The panel conditions' states of the last frame.
    std::vector<NorvalyConditionState> GetConditionStates();

    // Adds a panel for each camera of `frame` (null: nothing) that no panel shows and settles the
    // images in row (see ComposedImagesInRow).
    static void CompleteLayout(ImageRecomposerLayout& layout, CThermo* frame);
    // The images in a row: the layout's value, else the library's choice for the cameras, else 1;
    // never more than the panels.
    static int ComposedImagesInRow(unsigned layoutValue, int panelCount, int cameraCount);

private:
    ~ComposingImageRecomposer() override;
    CThermoPtr OnComposeFrame(const CThermoPtr& raw) override;
    void OnApplyPendingLayout() override;

    CRefcountPtr<SettingsProfile> m_section;
    ImageRecomposerLayout m_settingsLayout;
    ImageRecomposerLayout m_activeLayout;
    ActionFunctionFilteredFactory m_factory;
    ActionConditionSelfSet m_conditions;
    bool m_running = false;
    CRefcountPtr<DAQDevicePool> m_daqPool;
    CRefcountPtr<PTZDevice> m_ptzDevice;
    int m_startValue = 0;
    ImageRecomposerImpl m_engine;
    std::vector<NorvalyConditionState> m_states;
    CThermoPtr m_lastInput;
    QDateTime m_lastTime; // of the last frame the conditions saw
};

// The camera's name in messages: "Camera n" (n = index + 1) with the camera's own name in
// parentheses when it has one; empty when the frame has no such camera.
CString CompositionCameraDisplayName(CThermo& frame, int index);

// Appends the states of the panel conditions (constant ones left out) to the frame's automation
// state, named in the name space "C".
void AttachCompositionConditionStates(const std::vector<NorvalyConditionState>& states, CThermo* frame);

} // namespace tessaro
