/*
 * Checks that shader creation reports compile and link errors in a readable form and that uniforms
 * reach the program. The error tests compile a broken source through a helper that turns the
 * exception into its text, then compare the numbered listing at the front and look in the log
 * behind it. Compiling needs the context that the fixture makes current.
 */
#include "engine/gl/Shader.h"

#include "tests/engine/gl/GLTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using namespace vl;

namespace {

const std::string vertexSource = "#version 410\n"
                                 "layout(location = 0) in vec2 vPos;\n"
                                 "void main() { gl_Position = vec4(vPos, 0.0, 1.0); }\n";

const std::string fragmentSource = "#version 410\n"
                                   "uniform vec4 color;\n"
                                   "out vec4 outColor;\n"
                                   "void main() { outColor = color; }\n";

// Returns the message of the failed creation, or an empty string when the shader builds.
std::string createError(const std::string& vertex, const std::string& fragment) {
    try {
        gl::Shader::create(vertex, fragment);
    } catch (const std::runtime_error& e) {
        return e.what();
    }
    return std::string();
}

} // namespace

using ShaderTest = mirelo::test::GLTest;

TEST_F(ShaderTest, CompileErrorListsTheNumberedSourceThenTheLog) {
    const std::string error =
        createError("#version 410\nvoid main() { undefined_call(); }\n// end", fragmentSource);
    const std::string listing =
        "0: #version 410\n1: void main() { undefined_call(); }\n2: // end\n";
    // The message has to go on past the listing, which shows that the compiler's log was added.
    ASSERT_GT(error.size(), listing.size());
    EXPECT_EQ(listing, error.substr(0, listing.size()));
    // The search starts behind the listing because the source there also contains the name.
    EXPECT_NE(std::string::npos, error.find("undefined_call", listing.size()));
}

TEST_F(ShaderTest, CarriageReturnsAddEmptyNumberedLines) {
    const std::string error = createError("#version 410\r\nvoid main() { x; }", fragmentSource);
    const std::string listing = "0: #version 410\n1: \n2: void main() { x; }\n";
    EXPECT_EQ(listing, error.substr(0, listing.size()));
}

TEST_F(ShaderTest, FragmentErrorNumbersTheFragmentSource) {
    const std::string error = createError(vertexSource, "#version 410\nbroken");
    // The two listed lines take 16 + 10 = 26 characters with their line feeds.
    EXPECT_EQ("0: #version 410\n1: broken\n", error.substr(0, 26));
    EXPECT_EQ(std::string::npos, error.find("vPos"));
}

TEST_F(ShaderTest, LinkErrorHoldsOnlyTheLinkerLog) {
    // A stage without main() compiles but does not link.
    const std::string error = createError("#version 410\nvoid helper() {}\n", fragmentSource);
    EXPECT_FALSE(error.empty());
    // A numbered listing would start with "0: ", so its absence shows that no source was added.
    EXPECT_EQ(std::string::npos, error.find("0: "));
}

TEST_F(ShaderTest, SetsUniformsByNameAndIgnoresUnknownNames) {
    auto shader = gl::Shader::create(vertexSource, fragmentSource);
    EXPECT_EQ(vertexSource, shader->getVertexSource());
    EXPECT_NE(0U, shader->getProgram());
    shader->bind();
    shader->setUniform("color", image::Color4f(0.25F, 0.5F, 0.75F, 1.F));
    // A name the program lacks is ignored, even with an empty array as its value.
    EXPECT_NO_THROW(shader->setUniform("notThere", 1.F));
    EXPECT_NO_THROW(shader->setUniform("notThere", std::vector<float>()));
    GLfloat value[4] = {};
    glGetUniformfv(shader->getProgram(), glGetUniformLocation(shader->getProgram(), "color"),
                   value);
    // Exact comparison works because these values are sums of powers of two, which a float holds
    // without rounding.
    EXPECT_EQ(0.25F, value[0]);
    EXPECT_EQ(0.5F, value[1]);
    EXPECT_EQ(0.75F, value[2]);
    EXPECT_EQ(1.F, value[3]);
}
