#include "CVoicingRenderer.h"

#include <cstring>

namespace {

constexpr int kBlock = 512;
constexpr int kJoystickX = 1, kJoystickY = 2;
constexpr int kChunkPerformances = 16;   // RAM1's performance records start here

CVstHost::Options HostOptions()
{
    CVstHost::Options o;
    o.sampleRate = CVoicingRenderer::kRate;
    o.blockSize = kBlock;
    o.product = "calderaphon-voicing";
    return o;
}

}  // namespace

CVoicingRenderer::CVoicingRenderer() : m_host(HostOptions(), nullptr) {}

bool CVoicingRenderer::Open(const std::string& plugin, std::string* error)
{
    if (m_host.Load(plugin, error) != CVstHost::LoadError::None)
        return false;
    m_host.Start();
    void* data = nullptr;
    const vst::intptr size = m_host.Dispatch(vst::effGetChunk, 0, 0, &data);
    if (size <= kChunkPerformances + 181 || data == nullptr) {
        *error = "the plug-in gave no bank chunk";
        return false;
    }
    m_chunk.assign(static_cast<std::uint8_t*>(data), static_cast<std::uint8_t*>(data) + size);
    return true;
}

void CVoicingRenderer::Midi(std::uint8_t status, std::uint8_t data1, std::uint8_t data2)
{
    const std::uint8_t bytes[3] = {status, data1, data2};
    m_host.ScheduleMidi(m_host.Position(), bytes, 3);
}

Stereo CVoicingRenderer::Render(double seconds)
{
    Stereo s;
    s.rate = kRate;
    const auto frames = static_cast<std::uint64_t>(seconds * kRate);
    s.left.reserve(frames);
    s.right.reserve(frames);
    CVstHost::RenderStats stats;
    std::string error;
    m_host.Render(frames, false, [&](const float* const* out, std::size_t n) {
        s.left.insert(s.left.end(), out[0], out[0] + n);
        s.right.insert(s.right.end(), out[1], out[1] + n);
        return true;
    }, &stats, &error);
    return s;
}

void CVoicingRenderer::Silence()
{
    for (std::uint8_t key = 0; key < 128; ++key)
        Midi(0x80, key, 0);
    Render(static_cast<double>(kBlock) / kRate);
    m_host.SetMainsOn(false);
    m_host.SetMainsOn(true);
}

void CVoicingRenderer::SelectFactory(int bank, int program)
{
    Silence();
    Midi(0xB0, 32, static_cast<std::uint8_t>(bank));   // bank select
    Render(static_cast<double>(kBlock) / kRate);
    m_host.Dispatch(vst::effSetProgram, 0, program);
    Render(0.3);   // the effect switch settles
    m_host.SetMainsOn(false);
    m_host.SetMainsOn(true);
}

void CVoicingRenderer::SelectRecord(const std::array<std::uint8_t, 181>& record)
{
    std::vector<std::uint8_t> chunk = m_chunk;
    std::memcpy(chunk.data() + kChunkPerformances, record.data(), record.size());
    m_host.Dispatch(vst::effSetChunk, 0, static_cast<vst::intptr>(chunk.size()), chunk.data());
    // The record was loaded into the program the instrument holds: select it anew.
    SelectFactory(0, 0);
}

Stereo CVoicingRenderer::Hold(const std::vector<int>& keys, int velocity, double seconds)
{
    for (int k : keys)
        Midi(0x90, static_cast<std::uint8_t>(k), static_cast<std::uint8_t>(velocity));
    return Render(seconds);
}

Stereo CVoicingRenderer::HoldLater(const std::vector<int>& first, const std::vector<int>& later, double at, int velocity,
                                   double seconds)
{
    Stereo s = Hold(first, velocity, at);
    const Stereo rest = Hold(later, velocity, seconds - at);
    s.left.insert(s.left.end(), rest.left.begin(), rest.left.end());
    s.right.insert(s.right.end(), rest.right.begin(), rest.right.end());
    return s;
}

std::vector<Stereo> CVoicingRenderer::HoldWithJoystick(int key, int velocity,
                                                       const std::vector<std::pair<float, float>>& positions, double seconds)
{
    std::vector<Stereo> out;
    vst::AEffect* e = m_host.Effect();
    Midi(0x90, static_cast<std::uint8_t>(key), static_cast<std::uint8_t>(velocity));
    for (const auto& [x, y] : positions) {
        e->setParameter(e, kJoystickX, x);
        e->setParameter(e, kJoystickY, y);
        out.push_back(Render(seconds));
    }
    e->setParameter(e, kJoystickX, 0.5f);
    e->setParameter(e, kJoystickY, 0.5f);
    return out;
}
