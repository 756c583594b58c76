// Pictures to PNG with the Windows Imaging Component, the system's own encoder.
#include <objbase.h>
#include <wincodec.h>
#include <windows.h>

#include <vector>

#include "toolkit/png.hpp"

namespace zorvanel::toolkit {

namespace {

// Releases a COM interface on every way out.
template <class T>
class Com {
 public:
  Com() = default;
  Com(const Com&) = delete;
  Com& operator=(const Com&) = delete;
  ~Com() {
    if (p_ != nullptr) p_->Release();
  }
  T** out() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// COM for the calling thread, for as long as the encoding takes. A host that has COM set
// up already in another model keeps it: the factory works in both.
class ComScope {
 public:
  ComScope() : result_(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)) {}
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;
  ~ComScope() {
    if (SUCCEEDED(result_)) CoUninitialize();
  }
  [[nodiscard]] bool usable() const { return SUCCEEDED(result_) || result_ == RPC_E_CHANGED_MODE; }

 private:
  HRESULT result_;
};

// The bytes an encoder wrote into a memory stream.
bool encodedBytes(IStream* memory, std::vector<unsigned char>& bytes) {
  STATSTG about{};
  HGLOBAL global = nullptr;
  if (FAILED(memory->Stat(&about, STATFLAG_NONAME)) ||
      FAILED(GetHGlobalFromStream(memory, &global)))
    return false;
  const auto size = static_cast<std::size_t>(about.cbSize.QuadPart);
  if (size > GlobalSize(global)) return false;
  const void* data = GlobalLock(global);
  if (data == nullptr) return false;
  const auto* first = static_cast<const unsigned char*>(data);
  bytes.assign(first, first + size);
  GlobalUnlock(global);
  return true;
}

}  // namespace

bool writePicturePng(const Picture& picture, const std::filesystem::path& file,
                     std::string& error) {
  if (picture.empty()) {
    error = "the picture is empty";
    return false;
  }
  ComScope com;
  if (!com.usable()) {
    error = "COM cannot be started";
    return false;
  }
  const auto width = static_cast<UINT>(picture.width);
  const auto height = static_cast<UINT>(picture.height);
  // 24-bit BGR rows, as the encoder takes them.
  std::vector<BYTE> rows;
  rows.reserve(picture.pixels.size() * 3);
  for (const Colour c : picture.pixels) {
    rows.push_back(blueOf(c));
    rows.push_back(greenOf(c));
    rows.push_back(redOf(c));
  }
  // Encoded in memory first, so that the file is written whole or not at all.
  Com<IStream> memory;
  Com<IWICImagingFactory> factory;
  Com<IWICStream> stream;
  Com<IWICBitmapEncoder> encoder;
  Com<IWICBitmapFrameEncode> frame;
  Com<IPropertyBag2> properties;
  WICPixelFormatGUID format = GUID_WICPixelFormat24bppBGR;
  const bool written =
      SUCCEEDED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                 IID_IWICImagingFactory,
                                 reinterpret_cast<void**>(factory.out()))) &&
      SUCCEEDED(CreateStreamOnHGlobal(nullptr, TRUE, memory.out())) &&
      SUCCEEDED(factory->CreateStream(stream.out())) &&
      SUCCEEDED(stream->InitializeFromIStream(memory.get())) &&
      SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) &&
      SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(frame.out(), properties.out())) &&
      SUCCEEDED(frame->Initialize(properties.get())) && SUCCEEDED(frame->SetSize(width, height)) &&
      SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat24bppBGR &&
      SUCCEEDED(
          frame->WritePixels(height, width * 3, static_cast<UINT>(rows.size()), rows.data())) &&
      SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  std::vector<unsigned char> encoded;
  if (!written || !encodedBytes(memory.get(), encoded)) {
    error = "cannot encode the picture as PNG";
    return false;
  }
  return writeEncodedFile(file, encoded, error);
}

}  // namespace zorvanel::toolkit
