/*
 * Checks that the renderer's display shader applies OpenColorIO views and LUT files to a video
 * frame with the right colour, texture units, rebuilds and error handling. The fixture writes
 * small configs and tables into a temporary directory, sets them on a renderer, draws a float
 * image into an offscreen buffer and reads the pixels back. Results are compared with values
 * worked out by hand and, where the programs are installed, with images that ocioconvert makes
 * from the same files through EXR. Other tests look straight into the renderer's state and count
 * log messages to see when the display program is built. The renderer lives through a whole test,
 * so each new setting must fully replace the one before.
 */
#include "engine/timeline_gl/RenderPrivate.h"

#include "tests/engine/gl/GLTestSupport.h"
#include "tests/support/TestSupport.h"

#include "engine/gl/OffscreenBuffer.h"

#include "engine/core/Log.h"

#include <gtest/gtest.h>

#include <OpenEXR/ImfChannelList.h>
#include <OpenEXR/ImfFrameBuffer.h>
#include <OpenEXR/ImfHeader.h>
#include <OpenEXR/ImfInputFile.h>
#include <OpenEXR/ImfOutputFile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

using namespace vl;
using timeline::LUTOrder;

namespace {

//! Gives the tests the renderer's state.
class TestRender : public timeline_gl::Render {
public:
    static std::shared_ptr<TestRender> create(const std::shared_ptr<system::Context>& context) {
        auto out = std::shared_ptr<TestRender>(new TestRender);
        out->_init(context, nullptr);
        return out;
    }

    // The reference points into the renderer, so it is good only while the fixture holds its
    // render. The complete type comes from RenderPrivate.h.
    Private& p() { return *_p; }
};

void write(const std::filesystem::path& path, const std::string& text) {
    // The unnamed stream is destroyed at the end of the statement, which flushes and closes the
    // file, so the library can read it as soon as this returns.
    std::ofstream(path) << text;
}

// Two colour spaces, the second halving every value through a 3D table, and a view that adds
// a look of its own.
const char* const configText = R"(ocio_profile_version: 2
search_path: "."
roles:
  default: linear
  scene_linear: linear
file_rules:
  - !<Rule> {name: Default, colorspace: default}
displays:
  Test:
    - !<View> {name: Half, colorspace: half}
    - !<View> {name: HalfLifted, colorspace: half, looks: lift}
looks:
  - !<Look>
    name: lift
    process_space: linear
    transform: !<CDLTransform> {offset: [0.1, 0.1, 0.1]}
colorspaces:
  - !<ColorSpace>
    name: linear
  - !<ColorSpace>
    name: half
    from_scene_reference: !<FileTransform> {src: half.cube, interpolation: linear}
)";

// Halves every value.
const char* const halfCubeText = R"(LUT_3D_SIZE 2
0.0 0.0 0.0
0.5 0.0 0.0
0.0 0.5 0.0
0.5 0.5 0.0
0.0 0.0 0.5
0.5 0.0 0.5
0.0 0.5 0.5
0.5 0.5 0.5
)";

// 0.5 + 0.5 x.
const char* const offsetText = R"(Version 1
From 0.0 1.0
Length 2
Components 1
{
0.5
1.0
}
)";

// Two 1D tables around a matrix that keeps them apart.
const char* const twoTablesText = R"(<?xml version="1.0" encoding="UTF-8"?>
<ProcessList id="two" compCLFversion="3">
  <LUT1D inBitDepth="32f" outBitDepth="32f">
    <Array dim="3 1">
0.0
0.25
1.0
    </Array>
  </LUT1D>
  <Matrix inBitDepth="32f" outBitDepth="32f">
    <Array dim="3 3">
0.5 0.5 0.0
0.0 1.0 0.0
0.0 0.0 1.0
    </Array>
  </Matrix>
  <LUT1D inBitDepth="32f" outBitDepth="32f">
    <Array dim="3 1">
0.0
0.75
1.0
    </Array>
  </LUT1D>
</ProcessList>
)";

// Halves every value with more entries than one texture row holds, so the library folds the
// table into a 2D texture.
std::string longTableText() {
    const int count = 10000;
    std::stringstream ss;
    ss << "Version 1\nFrom 0.0 1.0\nLength " << count << "\nComponents 1\n{\n";
    for (int i = 0; i < count; ++i) {
        // Multiplying by 0.5 first keeps the division in floating point. Entry 0 is 0, and the
        // last, 9999, is 0.5 * 9999 / 9999 = 0.5.
        ss << 0.5 * i / (count - 1) << "\n";
    }
    ss << "}\n";
    return ss.str();
}

// Three different channel values, so swapped or mixed channels show up in the result. All lie
// within 0 to 1, the range the small tables cover.
const image::Color4f input(0.2F, 0.45F, 0.8F, 1.F);

// Holds one renderer and the directory with every config and table it loads. Tests set options
// made by ocio() and lut(), then look at the picture through display(), at the bound program
// through samplerUnit(), or at the log through displayBuilds().
class RenderOCIOTest : public mirelo::test::GLTest {
protected:
    void SetUp() override {
        GLTest::SetUp();
        // A skip in the base class returns only from the base's SetUp(), so it has to be checked
        // here before the context is used.
        if (IsSkipped()) {
            return;
        }
        // The tables sit beside the config because its search path is ".", which the library takes
        // relative to the config file.
        write(dir / "config.ocio", configText);
        write(dir / "half.cube", halfCubeText);
        write(dir / "offset.spi1d", offsetText);
        write(dir / "two.clf", twoTablesText);
        write(dir / "long.spi1d", longTableText());
        render = TestRender::create(context);
        log = context->getSystem<log::System>();
        // Moves messages logged during set-up out of the way, so that the first displayBuilds()
        // counts only what the test itself causes.
        log->tick();
    }

    void TearDown() override {
        // The renderer goes before the base class tears down its part, since deleting GL objects
        // needs the context. After a skipped set-up the pointer is null and the reset does
        // nothing.
        render.reset();
        GLTest::TearDown();
    }

    // Options for the config written by SetUp(). An empty look means no look at all, even for a
    // view that names one: HalfLifted then gives the same colour as Half.
    timeline::OCIOOptions ocio(const std::string& view, const std::string& look = {}) const {
        timeline::OCIOOptions out;
        out.enabled = true;
        out.fileName = (dir / "config.ocio").string();
        out.input = "linear";
        out.display = "Test";
        out.view = view;
        out.look = look;
        return out;
    }

    // Options for a table in the fixture's directory. The name is always joined to the directory,
    // so even an empty name gives a path that is not empty.
    timeline::LUTOptions lut(const std::string& name,
                             LUTOrder order = LUTOrder::PostColorConfig) const {
        timeline::LUTOptions out;
        out.enabled = true;
        out.fileName = (dir / name).string();
        out.order = order;
        return out;
    }

    //! Draws a solid float image as a timeline frame into a float target and reads it back.
    image::Color4f display(const image::Color4f& color) {
        const math::Size2<int> size(2, 2);
        auto image = image::Image::create(size.w, size.h, image::PixelType::RGBA_F32);
        auto* data = reinterpret_cast<float*>(image->getData());
        // Four floats a pixel, without gaps between rows. Every pixel gets the same colour, so
        // neither filtering nor the vertical direction of the image can affect the result.
        for (int i = 0; i < size.w * size.h; ++i, data += 4) {
            data[0] = color.r;
            data[1] = color.g;
            data[2] = color.b;
            data[3] = color.a;
        }
        timeline::VideoData video;
        video.size = image->getInfo().size;
        timeline::VideoLayer layer;
        layer.image = image;
        video.layers.push_back(layer);

        // Both the target and the renderer's own colour buffer are float. In 8 bits one step is
        // 1/255, about 0.0039, and rounding alone could use up nearly all of the 0.002 that
        // expectColor() allows.
        gl::OffscreenBufferOptions options;
        options.colorPixelType = image::PixelType::RGBA_F32;
        auto buffer = gl::OffscreenBuffer::create(size, options);
        gl::OffscreenBufferBinding binding(buffer);
        timeline::RenderOptions renderOptions;
        renderOptions.colorBuffer = image::PixelType::RGBA_F32;
        render->begin(size, renderOptions);
        // The box covers the whole target, so the pixel read below belongs to the video and not to
        // the background.
        render->drawVideo({video}, {math::Box2<int>(0, 0, size.w, size.h)});
        render->end();

        std::vector<float> pixels(size.w * size.h * 4);
        // Must run while the binding is in scope, or the read would come from another framebuffer.
        // A row is 2 * 16 = 32 bytes, so the pack alignment adds no padding.
        glReadPixels(0, 0, size.w, size.h, GL_RGBA, GL_FLOAT, pixels.data());
        return image::Color4f(pixels[0], pixels[1], pixels[2], pixels[3]);
    }

    //! How many times the display program was built since the last call.
    size_t displayBuilds() {
        // The tick publishes the messages queued so far and the loop then counts them. Each call
        // therefore starts a new count, and calling it just to drop the result is a way to reset
        // it.
        log->tick();
        size_t out = 0;
        for (const auto& item : log->observeLog()->get()) {
            out += "Creating display shader" == item.message ? 1 : 0;
        }
        return out;
    }

    // The texture unit that a sampler of the current program reads from. It relies on the option
    // setters leaving the display program in use, so call it right after one of them. The sampler
    // must be active in the program, since GL reports location -1 for one that was optimised away.
    GLint samplerUnit(const std::string& name) {
        GLint program = 0;
        glGetIntegerv(GL_CURRENT_PROGRAM, &program);
        const GLint location = glGetUniformLocation(program, name.c_str());
        EXPECT_NE(-1, location) << name;
        // Starts at -1, which is no texture unit, so a query that fails cannot match an expected
        // one.
        GLint out = -1;
        glGetUniformiv(program, location, &out);
        return out;
    }

    mirelo::test::TempDir dir;
    std::shared_ptr<TestRender> render;
    std::shared_ptr<log::System> log;
};

//! A step of the reference conversion: a config's display and view, or a LUT file.
struct ToolStep {
    std::string view; //!< empty for a LUT step
    // A file name in the fixture's directory. When it is set, the step ignores the view.
    std::string lut;
};

struct TransformCase {
    const char* name;
    timeline::OCIOOptions ocio;
    timeline::LUTOptions lut;
    // Worked out by hand from the input. For a LUT after the view, red goes 0.2 to 0.1 through the
    // halving table, then to 0.5 + 0.5 * 0.1 = 0.55. With the LUT first it is 0.6 and then 0.3, so
    // the two orders cannot be confused.
    image::Color4f expected;
    //! The same conversion with the library's command-line tools, in order; empty where the
    //! tools cannot express it.
    std::vector<ToolStep> tool;
};

//! An RGB image of 32-bit float samples in an EXR file, as the converter reads and writes it;
//! the samples run row by row from the top row, three a pixel.
void writeImage(const std::filesystem::path& path, int w, int h, std::vector<float> samples) {
    Imf::Header header(w, h);
    Imf::FrameBuffer pixels;
    // The three channels share one interleaved buffer: channel c starts c floats in, the next
    // pixel is 12 bytes on and the next row 12 * w. The frame buffer keeps only pointers, so the
    // samples must stay in place until writePixels() is done. They are taken by value because a
    // slice wants a pointer to non-const data.
    for (int c = 0; c < 3; ++c) {
        header.channels().insert(std::string(1, "RGB"[c]), Imf::Channel(Imf::FLOAT));
        pixels.insert(std::string(1, "RGB"[c]),
                      Imf::Slice(Imf::FLOAT, reinterpret_cast<char*>(samples.data() + c),
                                 3 * sizeof(float), 3 * sizeof(float) * w));
    }
    Imf::OutputFile file(path.string().c_str(), header);
    file.setFrameBuffer(pixels);
    file.writePixels(h);
}

// A single pixel is enough for a solid colour. Alpha is not stored, and readPixel() puts 1 in its
// place.
void writePixel(const std::filesystem::path& path, const image::Color4f& color) {
    writeImage(path, 1, 1, {color.r, color.g, color.b});
}

//! The R, G and B samples of an EXR file, as writeImage() takes them; empty when it cannot be
//! read.
std::vector<float> readImage(const std::filesystem::path& path) {
    try {
        Imf::InputFile file(path.string().c_str());
        const Imath::Box2i window = file.header().dataWindow();
        // The data window includes both its corners, hence the + 1.
        const int w = window.max.x - window.min.x + 1;
        const int h = window.max.y - window.min.y + 1;
        std::vector<float> samples(static_cast<size_t>(w) * h * 3);
        Imf::FrameBuffer pixels;
        for (int c = 0; c < 3; ++c) {
            // EXR addresses a pixel by its absolute coordinates, so the base is moved back by the
            // window's corner. With a corner at (2, 1) and w = 4 that is (2 + 1 * 4) * 3 = 18
            // floats, and the first pixel then lands on samples[c]. The casts keep the sum signed,
            // as the corner may be negative.
            char* origin = reinterpret_cast<char*>(samples.data() + c) -
                           (window.min.x + static_cast<ptrdiff_t>(window.min.y) * w) * 3 *
                               static_cast<ptrdiff_t>(sizeof(float));
            pixels.insert(std::string(1, "RGB"[c]),
                          Imf::Slice(Imf::FLOAT, origin, 3 * sizeof(float), 3 * sizeof(float) * w));
        }
        file.setFrameBuffer(pixels);
        file.readPixels(window.min.y, window.max.y);
        return samples;
    } catch (const std::exception&) {
        return {};
    }
}

//! The first pixel of an EXR file's R, G and B channels; nothing when it cannot be read.
std::optional<image::Color4f> readPixel(const std::filesystem::path& path) {
    const auto samples = readImage(path);
    // Also covers the empty result that readImage() gives for a missing or broken file.
    if (samples.size() < 3) {
        return std::nullopt;
    }
    return image::Color4f(samples[0], samples[1], samples[2], 1.F);
}

//! The colour the command-line converter gives for the input, or nothing when the tools are
//! missing.
std::optional<image::Color4f> convertWithTools(const mirelo::test::TempDir& dir,
                                               const std::vector<ToolStep>& steps) {
    if (!mirelo::test::haveProgram("ocioconvert") || !mirelo::test::haveProgram("oiiotool")) {
        return std::nullopt;
    }
    // The input is the same for every case, so its file is written once per directory. The later
    // step files are overwritten by each case.
    if (!std::filesystem::exists(dir / "step0.exr")) {
        writePixel(dir / "step0.exr", input);
    }
    // Each step reads the file the previous one wrote. Half followed by offset.spi1d goes from
    // step0.exr to step1.exr to step2.exr, and the last is the result.
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string in = (dir / ("step" + std::to_string(i) + ".exr")).string();
        const std::string out = (dir / ("step" + std::to_string(i + 1) + ".exr")).string();
        std::string command;
        if (steps[i].lut.empty()) {
            // The variable is set for this one command, so the config does not leak into the test
            // process or into the LUT steps, which need none.
            command = "OCIO='" + (dir / "config.ocio").string() + "' ocioconvert --view '" + in +
                      "' linear '" + out + "' Test " + steps[i].view;
        } else {
            command = "ocioconvert --lut '" + (dir / steps[i].lut).string() + "' '" + in + "' '" +
                      out + "'";
        }
        EXPECT_EQ(0, mirelo::test::run(command + " >/dev/null 2>&1")) << command;
    }
    const auto pixel = readPixel(dir / ("step" + std::to_string(steps.size()) + ".exr"));
    // The caller takes an empty result to mean that the tools are missing and skips the
    // comparison, so a conversion that gave nothing has to be reported here.
    if (!pixel) {
        ADD_FAILURE() << "No pixel in the converter's output";
    }
    return pixel;
}

void expectColor(const image::Color4f& expected, const image::Color4f& value,
                 const std::string& what) {
    // An absolute difference for each channel. Alpha is compared too, so a transform that changes
    // it is caught.
    const float tolerance = 0.002F;
    EXPECT_NEAR(expected.r, value.r, tolerance) << what;
    EXPECT_NEAR(expected.g, value.g, tolerance) << what;
    EXPECT_NEAR(expected.b, value.b, tolerance) << what;
    EXPECT_NEAR(expected.a, value.a, tolerance) << what;
}

} // namespace

// Runs every case on the same renderer, so each also shows that nothing of the previous transform
// is left. The colour is drawn once and compared with the hand-worked value, then with the tools
// when the case has steps for them.
TEST_F(RenderOCIOTest, DisplaysTheTransformedColorOfASolidInput) {
    const timeline::OCIOOptions off;
    const timeline::LUTOptions noLUT;
    auto disabled = ocio("Half");
    disabled.enabled = false;
    auto noFile = lut("");
    // lut("") still yields the directory's path, so the name is cleared to get options that are
    // enabled but have no file.
    noFile.fileName.clear();
    // The last case can be followed by hand. The view gives 0.1, 0.225, 0.4, and the first table
    // of two.clf halves values below 0.5: 0.05, 0.1125, 0.2. The matrix averages red and green
    // into red, 0.08125, and the second table multiplies values below 0.5 by 1.5, which gives
    // 0.121875, 0.16875, 0.3. Had the tables been swapped or merged, red would differ.
    const std::vector<TransformCase> cases = {
        {"nothing", off, noLUT, input, {}},
        {"disabled options", disabled, noLUT, input, {}},
        {"LUT without a file", off, noFile, input, {}},
        {"view through a 3D table", ocio("Half"), noLUT, {0.1F, 0.225F, 0.4F, 1.F}, {{"Half", ""}}},
        {"look before the view", ocio("Half", "lift"), noLUT, {0.15F, 0.275F, 0.45F, 1.F}, {}},
        {"empty look overrides the view's own",
         ocio("HalfLifted"),
         noLUT,
         {0.1F, 0.225F, 0.4F, 1.F},
         {}},
        {"3D LUT", off, lut("half.cube"), {0.1F, 0.225F, 0.4F, 1.F}, {{"", "half.cube"}}},
        {"1D LUT", off, lut("offset.spi1d"), {0.6F, 0.725F, 0.9F, 1.F}, {{"", "offset.spi1d"}}},
        {"1D LUT folded into 2D",
         off,
         lut("long.spi1d"),
         {0.1F, 0.225F, 0.4F, 1.F},
         {{"", "long.spi1d"}}},
        {"LUT after the view",
         ocio("Half"),
         lut("offset.spi1d", LUTOrder::PostColorConfig),
         {0.55F, 0.6125F, 0.7F, 1.F},
         {{"Half", ""}, {"", "offset.spi1d"}}},
        {"LUT before the view",
         ocio("Half"),
         lut("offset.spi1d", LUTOrder::PreColorConfig),
         {0.3F, 0.3625F, 0.45F, 1.F},
         {{"", "offset.spi1d"}, {"Half", ""}}},
        {"two 1D tables after a 3D one",
         ocio("Half"),
         lut("two.clf"),
         {0.121875F, 0.16875F, 0.3F, 1.F},
         {{"Half", ""}, {"", "two.clf"}}},
    };
    for (const auto& c : cases) {
        render->setOCIOOptions(c.ocio);
        render->setLUTOptions(c.lut);
        const auto value = display(input);
        expectColor(c.expected, value, c.name);
        if (!c.tool.empty()) {
            if (const auto reference = convertWithTools(dir, c.tool)) {
                expectColor(*reference, value, std::string(c.name) + " against the tools");
            }
        }
    }
}

// Unit 0 belongs to the video. The OCIO textures follow from unit 1 and the LUT's come after them,
// so the LUT's units depend on how many textures the OCIO piece has. Two samplers of different
// types on one unit would make the draw invalid.
TEST_F(RenderOCIOTest, BindsLookupSamplersAfterTheVideoUnit) {
    render->setOCIOOptions(ocio("Half"));
    render->setLUTOptions(lut("two.clf"));
    auto& p = render->p();
    // These stop the test on a wrong count, because the lines below index into both lists.
    ASSERT_EQ(1U, p.ocioData->textures.size());
    ASSERT_EQ(2U, p.lutData->textures.size());
    EXPECT_EQ(static_cast<unsigned>(GL_TEXTURE_3D), p.ocioData->textures[0].type);
    EXPECT_EQ(1, samplerUnit(p.ocioData->textures[0].samplerName));
    for (size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(static_cast<unsigned>(GL_TEXTURE_1D), p.lutData->textures[i].type);
        // One 3D table for the view takes unit 1, so the LUT's two tables are expected on 2 and 3.
        EXPECT_EQ(static_cast<int>(2 + i), samplerUnit(p.lutData->textures[i].samplerName));
    }

    // Without the OCIO piece the LUT follows the video directly.
    render->setOCIOOptions(timeline::OCIOOptions());
    EXPECT_EQ(1, samplerUnit(p.lutData->textures[0].samplerName));
    EXPECT_EQ(2, samplerUnit(p.lutData->textures[1].samplerName));

    render->setLUTOptions(lut("long.spi1d"));
    ASSERT_EQ(1U, p.lutData->textures.size());
    EXPECT_EQ(static_cast<unsigned>(GL_TEXTURE_2D), p.lutData->textures[0].type);

    // Every lookup is filtered and clamped at its edges.
    render->setOCIOOptions(ocio("Half"));
    // The braces copy the two texture records but not the GL textures, which the renderer still
    // owns. One is 3D and the other 2D, so each is bound to the target its record names.
    for (const auto& texture : {p.ocioData->textures[0], p.lutData->textures[0]}) {
        glBindTexture(texture.type, texture.id);
        for (const GLenum name : {GL_TEXTURE_MIN_FILTER, GL_TEXTURE_MAG_FILTER}) {
            GLint value = 0;
            glGetTexParameteriv(texture.type, name, &value);
            EXPECT_EQ(GL_LINEAR, value);
        }
        // GL's default for all three is to repeat, under which a coordinate of 1.1 would read the
        // table at 0.1. The third has no effect on a 2D texture, but it can be queried and is
        // expected to be set as well.
        for (const GLenum name : {GL_TEXTURE_WRAP_S, GL_TEXTURE_WRAP_T, GL_TEXTURE_WRAP_R}) {
            GLint value = 0;
            glGetTexParameteriv(texture.type, name, &value);
            EXPECT_EQ(GL_CLAMP_TO_EDGE, value);
        }
    }
}

TEST_F(RenderOCIOTest, BuildsNothingWithoutInputDisplayAndView) {
    auto& p = render->p();
    // Clears one required field at a time through a member pointer. A working transform is set
    // first in every round, so an empty ocioData means that the old piece was dropped, not that
    // there never was one.
    for (auto field : {&timeline::OCIOOptions::input, &timeline::OCIOOptions::display,
                       &timeline::OCIOOptions::view}) {
        render->setOCIOOptions(ocio("Half"));
        ASSERT_TRUE(p.ocioData);
        auto options = ocio("Half");
        options.*field = std::string();
        render->setOCIOOptions(options);
        EXPECT_FALSE(p.ocioData);
        // The program has to be rebuilt along with the piece: source that still called the
        // function would refer to one that is no longer defined.
        EXPECT_EQ(std::string::npos,
                  p.shaders["display"]->getFragmentSource().find("ocioFunc(outColor)"));
    }
}

TEST_F(RenderOCIOTest, BuildsTheDisplayProgramOnlyWhenOptionsChange) {
    auto& p = render->p();
    // An empty frame is enough to have the program built, even with no transform set.
    render->begin(math::Size2<int>(2, 2));
    render->end();
    EXPECT_EQ(1U, displayBuilds());

    render->setOCIOOptions(ocio("Half"));
    render->setLUTOptions(lut("offset.spi1d"));
    // Each setter builds the program at once, without waiting for begin(), so two changed options
    // cost two builds.
    EXPECT_EQ(2U, displayBuilds());
    // Kept to compare identity later: the same addresses mean the pieces were left alone and not
    // replaced by equal ones.
    const auto* ocioData = p.ocioData.get();
    const auto* lutData = p.lutData.get();
    const auto program = p.shaders["display"];

    // The options are made afresh with equal contents, so the renderer has to compare them by
    // value to see that nothing changed.
    render->setOCIOOptions(ocio("Half"));
    render->setLUTOptions(lut("offset.spi1d"));
    render->begin(math::Size2<int>(2, 2));
    render->end();
    EXPECT_EQ(0U, displayBuilds());
    EXPECT_EQ(ocioData, p.ocioData.get());
    EXPECT_EQ(lutData, p.lutData.get());
    EXPECT_EQ(program, p.shaders["display"]);

    // The look and the order alone each rebuild their piece and the program.
    render->setOCIOOptions(ocio("Half", "lift"));
    render->setLUTOptions(lut("offset.spi1d", LUTOrder::PreColorConfig));
    EXPECT_EQ(2U, displayBuilds());
}

// A setter that fails must throw the library's message, free the textures of the piece it was
// replacing, leave the other piece working and remember the failed options.
TEST_F(RenderOCIOTest, PassesErrorsThroughAndDropsTheFailedPiece) {
    auto unknownSpace = ocio("Half");
    unknownSpace.input = "nowhere";
    auto unknownDisplay = ocio("Half");
    unknownDisplay.display = "Nowhere";
    auto missingConfig = ocio("Half");
    missingConfig.fileName = (dir / "missing.ocio").string();
    const auto missingLUT = lut("missing.cube");
    struct Case {
        const char* name;
        timeline::OCIOOptions ocio;
        timeline::LUTOptions lut;
        std::string message; //!< a part of the library's message
    };
    const std::vector<Case> cases = {
        {"unknown colour space", unknownSpace, timeline::LUTOptions(), "nowhere"},
        {"unknown display", unknownDisplay, timeline::LUTOptions(), "Nowhere"},
        {"missing configuration", missingConfig, timeline::LUTOptions(), "missing.ocio"},
        {"missing LUT file", timeline::OCIOOptions(), missingLUT, "missing.cube"},
    };
    auto& p = render->p();
    for (const auto& c : cases) {
        // A working transform first, whose textures must go with it.
        render->setOCIOOptions(ocio("Half"));
        render->setLUTOptions(lut("half.cube"));
        // Called only to drop the builds of the two working pieces from the count.
        displayBuilds();

        // Each case breaks just one piece. Those that break the LUT carry default OCIO options,
        // which are not enabled.
        const bool ocioFails = c.ocio.enabled;
        // The ids are copied before the failing call, since the list that holds them goes away
        // with the piece.
        std::vector<unsigned> failedIDs;
        for (const auto& texture : ocioFails ? p.ocioData->textures : p.lutData->textures) {
            failedIDs.push_back(texture.id);
        }
        try {
            if (ocioFails) {
                render->setOCIOOptions(c.ocio);
            } else {
                render->setLUTOptions(c.lut);
            }
            ADD_FAILURE() << c.name << ": no error";
        } catch (const std::exception& e) {
            // Only the offending name is looked for, as the rest of the wording is the library's
            // own.
            EXPECT_NE(std::string::npos, std::string(e.what()).find(c.message))
                << c.name << ": " << e.what();
        }
        // With a missing LUT file, for example, ocioFails is false: ocioData must still be there
        // and lutData must be null. The OCIO cases expect the reverse.
        EXPECT_EQ(ocioFails, !p.ocioData) << c.name;
        EXPECT_EQ(!ocioFails, !p.lutData) << c.name;
        for (const auto id : failedIDs) {
            // GL answers false for a deleted name, so this shows that the textures were freed and
            // not just forgotten.
            EXPECT_FALSE(glIsTexture(id)) << c.name;
        }
        // The program is built once even though the setter throws, because the old one still
        // samples the deleted textures.
        EXPECT_EQ(1U, displayBuilds()) << c.name;

        // The same options again return at once, without an error or a new program.
        if (ocioFails) {
            EXPECT_NO_THROW(render->setOCIOOptions(c.ocio)) << c.name;
        } else {
            EXPECT_NO_THROW(render->setLUTOptions(c.lut)) << c.name;
        }
        EXPECT_EQ(0U, displayBuilds()) << c.name;

        // The picture shows the remaining piece only.
        expectColor({0.1F, 0.225F, 0.4F, 1.F}, display(input), c.name);
    }
}

namespace {

// A view through a 1D shaper table over linear 0 to 16 and a 3D grade, both ".cube" files.
const char* const cubeConfigText = R"(ocio_profile_version: 2
search_path: "."
roles:
  default: linear
  scene_linear: linear
file_rules:
  - !<Rule> {name: Default, colorspace: default}
displays:
  Screen:
    - !<View> {name: Film, colorspace: film}
colorspaces:
  - !<ColorSpace>
    name: linear
  - !<ColorSpace>
    name: film
    from_scene_reference: !<GroupTransform>
      children:
        - !<FileTransform> {src: shaper.cube, interpolation: linear}
        - !<FileTransform> {src: grade.cube, interpolation: linear}
)";

// An input space reached through a matrix, a tone-mapping view and a log view.
const char* const acesConfigText = R"(ocio_profile_version: 2
search_path: "."
roles:
  default: lin_srgb
  scene_linear: ACES2065-1
file_rules:
  - !<Rule> {name: Default, colorspace: default}
view_transforms:
  - !<ViewTransform>
    name: ACES SDR
    from_scene_reference: !<BuiltinTransform> {style: "ACES-OUTPUT - ACES2065-1_to_CIE-XYZ-D65 - SDR-VIDEO_1.0"}
displays:
  sRGB:
    - !<View> {name: ACES, view_transform: ACES SDR, display_colorspace: sRGB display}
    - !<View> {name: Log, colorspace: log}
display_colorspaces:
  - !<ColorSpace>
    name: sRGB display
    from_display_reference: !<BuiltinTransform> {style: "DISPLAY - CIE-XYZ-D65_to_sRGB"}
colorspaces:
  - !<ColorSpace>
    name: ACES2065-1
  - !<ColorSpace>
    name: lin_srgb
    to_scene_reference: !<MatrixTransform> {matrix: [0.439701, 0.382978, 0.177335, 0, 0.0897923, 0.813423, 0.0967616, 0, 0.017544, 0.111544, 0.870704, 0, 0, 0, 0, 1]}
  - !<ColorSpace>
    name: log
    from_scene_reference: !<GroupTransform>
      children:
        - !<MatrixTransform> {matrix: [1.4514393, -0.2365107, -0.2149286, 0, -0.0765538, 1.1762297, -0.0996759, 0, 0.0083161, -0.0060324, 0.9977163, 0, 0, 0, 0, 1]}
        - !<LogCameraTransform> {base: 2, lin_side_break: 0.0078125, log_side_slope: 0.0570776, log_side_offset: 0.5547945}
)";

// Writes the two tables that the Film view chains. The shaper brings linear values into 0 to 1,
// where the 3D grade takes its input. The streams close on return, so the files are complete for
// the library and for the converter.
void writeCubeLUTs(const std::filesystem::path& dir) {
    std::ofstream shaper(dir / "shaper.cube");
    const int length = 1024;
    shaper << "LUT_1D_SIZE " << length << "\nDOMAIN_MIN 0 0 0\nDOMAIN_MAX 16 16 16\n";
    for (int i = 0; i < length; ++i) {
        // Entry i stands for the linear value 16 * i / 1023 and holds the cube root of its share
        // of the domain. A linear 2 is 2 / 16 = 0.125 of the way and comes out as 0.5, so dark
        // values get a larger part of the grade.
        const double y = std::cbrt(static_cast<double>(i) / (length - 1));
        shaper << y << " " << y << " " << y << "\n";
    }
    std::ofstream grade(dir / "grade.cube");
    const int size = 17;
    grade << "LUT_3D_SIZE " << size << "\n";
    // Red has to change fastest and blue slowest, the order in which a .cube file lists its
    // entries.
    for (int b = 0; b < size; ++b) {
        for (int g = 0; g < size; ++g) {
            for (int r = 0; r < size; ++r) {
                const double R = static_cast<double>(r) / (size - 1);
                const double G = static_cast<double>(g) / (size - 1);
                const double B = static_cast<double>(b) / (size - 1);
                // Each output mixes the inputs differently, so exchanged axes change the picture.
                // White stays white: red is 0.8 + 0.2, green 0.1 + 0.9 and blue 0.6 + 0.3 + 0.1.
                // The limit on red keeps a rounding error from going past 1.
                grade << std::pow(std::min(1.0, 0.8 * R + 0.2 * G), 1.1) << " " << 0.1 * R + 0.9 * G
                      << " " << 0.6 * B + 0.3 * B * B + 0.1 * G << "\n";
            }
        }
    }
}

//! 24 x 24 patches of scene-linear colour from 0 to about 20, the top row first: red steps
//! across, green down, blue along the diagonals.
std::vector<float> patchSamples(int side) {
    std::vector<float> steps(side, 0.F);
    for (int i = 1; i < side; ++i) {
        // Steps of 0.65 stops. With 24 patches a side, index 1 is 2^-10, about 0.001, and index 23
        // is 2^4.3, about 19.7, which lies beyond the shaper's domain of 16. Index 0 stays at
        // exactly zero.
        steps[i] = std::exp2(-10.F + 0.65F * static_cast<float>(i - 1));
    }
    std::vector<float> out;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            // The blue index wraps round, so bright blue also meets dark red and green. Patch (1,
            // 23) has index 24 % 24 = 0 and thus no blue.
            out.insert(out.end(), {steps[x], steps[y], steps[(x + y) % side]});
        }
    }
    return out;
}

int codeValue(float value) {
    // Clamped before scaling, since a converted value may lie outside 0 to 1 and an 8-bit target
    // cannot hold it. A value of 0.5 gives 127.5, which rounds to 128.
    return static_cast<int>(std::lround(std::clamp(value, 0.F, 1.F) * 255.F));
}

} // namespace

// Compares whole pictures with ocioconvert at 8 bits, for configs that use 1D and 3D tables,
// matrices, a log curve and built-in transforms. Unlike the solid-colour cases it needs the
// converter and is skipped without it.
TEST_F(RenderOCIOTest, DefaultSettingsShowPatchesAsTheToolsDo) {
    if (!mirelo::test::haveProgram("ocioconvert") || !mirelo::test::haveProgram("python3")) {
        MIRELO_SKIP_MISSING() << "ocioconvert or python3 is missing";
    }
    // The script's path is a string literal from the build, joined to its neighbours by the
    // compiler. The script gets a directory as its argument, and the first two cases load their
    // config from there.
    ASSERT_EQ(0, mirelo::test::run("python3 '" MIRELO_OCIO_CONFIG_SCRIPT "' '" +
                                   (dir / "demo").string() + "'"));
    write(dir / "cube.ocio", cubeConfigText);
    write(dir / "aces.ocio", acesConfigText);
    writeCubeLUTs(dir.path());
    const int side = 24;
    const std::vector<float> samples = patchSamples(side);
    writeImage(dir / "patches.exr", side, side, samples);

    struct Case {
        std::string config;
        std::string input;
        std::string display;
        std::string view;
    };
    const std::vector<Case> cases = {
        {"demo/config.ocio", "linear", "default", "sRGB"},
        {"demo/config.ocio", "linear", "default", "rec709"},
        {"cube.ocio", "linear", "Screen", "Film"},
        {"aces.ocio", "lin_srgb", "sRGB", "ACES"},
        {"aces.ocio", "lin_srgb", "sRGB", "Log"},
    };
    // The picture as a timeline frame of float samples, drawn as the viewer draws it: the
    // default render options into an 8-bit target.
    image::Info info(side, side, image::PixelType::RGB_F32);
    // The samples start with the top row while GL puts row 0 at the bottom, so the image is marked
    // as mirrored and gets drawn upright. The EXR file takes the same samples without a flip.
    info.layout.mirror.y = true;
    auto image = image::Image::create(info);
    std::copy(samples.begin(), samples.end(), reinterpret_cast<float*>(image->getData()));
    timeline::VideoData video;
    video.size = info.size;
    timeline::VideoLayer layer;
    layer.image = image;
    video.layers.push_back(layer);
    gl::OffscreenBufferOptions options;
    options.colorPixelType = image::PixelType::RGBA_U8;
    const math::Size2<int> size(side, side);
    auto buffer = gl::OffscreenBuffer::create(size, options);
    for (const auto& c : cases) {
        const std::string name = c.config + " " + c.view;
        const std::string out = (dir / "converted.exr").string();
        ASSERT_EQ(0, mirelo::test::run("OCIO='" + (dir / c.config).string() +
                                       "' ocioconvert --view '" + (dir / "patches.exr").string() +
                                       "' '" + c.input + "' '" + out + "' '" + c.display + "' '" +
                                       c.view + "' >/dev/null 2>&1"))
            << name;
        const std::vector<float> reference = readImage(out);
        // Guards the indexing below, and also stops on the empty result readImage() gives when the
        // file cannot be read.
        ASSERT_EQ(samples.size(), reference.size()) << name;

        timeline::OCIOOptions ocio;
        ocio.enabled = true;
        ocio.fileName = (dir / c.config).string();
        ocio.input = c.input;
        ocio.display = c.display;
        ocio.view = c.view;
        render->setOCIOOptions(ocio);
        std::vector<uint8_t> pixels(static_cast<size_t>(side) * side * 4);
        {
            gl::OffscreenBufferBinding binding(buffer);
            render->begin(size);
            render->drawVideo({video}, {math::Box2<int>(0, 0, side, side)});
            render->end();
            // The index below counts on rows that follow each other without padding.
            glPixelStorei(GL_PACK_ALIGNMENT, 1);
            glReadPixels(0, 0, side, side, GL_RGBA, GL_UNSIGNED_BYTE, pixels.data());
        }
        int worst = 0;
        std::string where;
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                for (int k = 0; k < 3; ++k) {
                    const size_t i = (static_cast<size_t>(y) * side + x) * 3 + k;
                    // GL returns the bottom row first with four values a pixel, the reference the
                    // top row first with three. The top left patch is therefore compared with row
                    // 23 of the read-back, starting at byte 23 * 24 * 4 = 2208.
                    const int shown = pixels[((side - 1 - y) * side + x) * 4 + k];
                    const int expected = codeValue(reference[i]);
                    // Only a strictly larger difference replaces the worst one, so the message
                    // names the first patch that reached it, with its input sample.
                    if (std::abs(shown - expected) > worst) {
                        worst = std::abs(shown - expected);
                        where = "patch " + std::to_string(x) + ", " + std::to_string(y) +
                                " channel " + std::to_string(k) + " of " +
                                std::to_string(samples[i]) + ": " + std::to_string(shown) +
                                " for " + std::to_string(expected);
                    }
                }
            }
        }
        // One code value of difference is allowed, as the shader and the converter may round a
        // value near the middle of a step to different sides.
        EXPECT_LE(worst, 1) << name << ", worst " << where;
    }
}
