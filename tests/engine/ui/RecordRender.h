#pragma once

#include "engine/timeline/IRender.h"

#include "engine/core/FontSystem.h"

#include <memory>
#include <string>
#include <vector>

namespace mirelo::test {

//! A renderer that draws nothing and records every drawing call with its clip rectangle.
class RecordRender : public vl::timeline::IRender {
public:
    struct Call {
        std::string name;
        vl::math::Box2<int> box;
        vl::image::Color4f color;
        vl::math::Vector2i pos;
        vl::geom::TriangleMesh2 mesh;
        std::vector<std::shared_ptr<vl::image::Glyph>> glyphs;
        vl::math::Box2<int> clipRect;
    };

    static std::shared_ptr<RecordRender> create(const std::shared_ptr<vl::system::Context>& c) {
        auto out = std::shared_ptr<RecordRender>(new RecordRender);
        out->_init(c);
        return out;
    }

    //! The calls of one kind ("rect", "mesh", "colorMesh", "text", "image").
    std::vector<Call> of(const std::string& name) const {
        std::vector<Call> out;
        for (const auto& call : calls) {
            if (call.name == name) {
                out.push_back(call);
            }
        }
        return out;
    }

    void begin(const vl::math::Size2<int>& size, const vl::timeline::RenderOptions&) override {
        renderSize = size;
        viewport = vl::math::Box2<int>(0, 0, size.w, size.h);
    }
    void end() override {}
    vl::math::Size2<int> getRenderSize() const override { return renderSize; }
    void setRenderSize(const vl::math::Size2<int>& value) override { renderSize = value; }
    vl::math::Box2<int> getViewport() const override { return viewport; }
    void setViewport(const vl::math::Box2<int>& value) override { viewport = value; }
    void clearViewport(const vl::image::Color4f&) override {}
    bool getClipRectEnabled() const override { return clipRectEnabled; }
    void setClipRectEnabled(bool value) override { clipRectEnabled = value; }
    vl::math::Box2<int> getClipRect() const override { return clipRect; }
    void setClipRect(const vl::math::Box2<int>& value) override { clipRect = value; }
    vl::math::Matrix4x4<float> getTransform() const override { return transform; }
    void setTransform(const vl::math::Matrix4x4<float>& value) override { transform = value; }
    void setOCIOOptions(const vl::timeline::OCIOOptions&) override {}
    void setLUTOptions(const vl::timeline::LUTOptions&) override {}

    void drawRect(const vl::math::Box2<int>& box, const vl::image::Color4f& color) override {
        Call call = named("rect");
        call.box = box;
        call.color = color;
        add(call);
    }
    void drawMesh(const vl::geom::TriangleMesh2& mesh, const vl::math::Vector2<int>& pos,
                  const vl::image::Color4f& color) override {
        Call call = named("mesh");
        call.mesh = mesh;
        call.pos = pos;
        call.color = color;
        add(call);
    }
    void drawColorMesh(const vl::geom::TriangleMesh2& mesh, const vl::math::Vector2<int>& pos,
                       const vl::image::Color4f& color) override {
        Call call = named("colorMesh");
        call.mesh = mesh;
        call.pos = pos;
        call.color = color;
        add(call);
    }
    void drawText(const std::vector<std::shared_ptr<vl::image::Glyph>>& glyphs,
                  const vl::math::Vector2<int>& pos, const vl::image::Color4f& color) override {
        Call call = named("text");
        call.glyphs = glyphs;
        call.pos = pos;
        call.color = color;
        add(call);
    }
    void drawTexture(unsigned int, const vl::math::Box2<int>& box,
                     const vl::image::Color4f& color) override {
        Call call = named("texture");
        call.box = box;
        call.color = color;
        add(call);
    }
    void drawImage(const std::shared_ptr<vl::image::Image>&, const vl::math::Box2<int>& box,
                   const vl::image::Color4f& color, const vl::timeline::ImageOptions&) override {
        Call call = named("image");
        call.box = box;
        call.color = color;
        add(call);
    }
    void drawVideo(const std::vector<vl::timeline::VideoData>&,
                   const std::vector<vl::math::Box2<int>>&,
                   const std::vector<vl::timeline::ImageOptions>&,
                   const std::vector<vl::timeline::DisplayOptions>&,
                   const vl::timeline::CompareOptions&,
                   const vl::timeline::BackgroundOptions&) override {
        add(named("video"));
    }

    std::vector<Call> calls;
    vl::math::Size2<int> renderSize;
    vl::math::Box2<int> viewport;
    bool clipRectEnabled = false;
    vl::math::Box2<int> clipRect;
    vl::math::Matrix4x4<float> transform;

private:
    static Call named(const std::string& name) {
        Call out;
        out.name = name;
        return out;
    }

    void add(Call call) {
        call.clipRect = clipRect;
        calls.push_back(std::move(call));
    }
};

} // namespace mirelo::test
