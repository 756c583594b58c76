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
      SUCCEEDED(factory->CreateStream(stream.out())) &&
      SUCCEEDED(stream->InitializeFromFilename(file.c_str(), GENERIC_WRITE)) &&
      SUCCEEDED(factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, encoder.out())) &&
      SUCCEEDED(encoder->Initialize(stream.get(), WICBitmapEncoderNoCache)) &&
      SUCCEEDED(encoder->CreateNewFrame(frame.out(), properties.out())) &&
      SUCCEEDED(frame->Initialize(properties.get())) && SUCCEEDED(frame->SetSize(width, height)) &&
      SUCCEEDED(frame->SetPixelFormat(&format)) && format == GUID_WICPixelFormat24bppBGR &&
      SUCCEEDED(
          frame->WritePixels(height, width * 3, static_cast<UINT>(rows.size()), rows.data())) &&
      SUCCEEDED(frame->Commit()) && SUCCEEDED(encoder->Commit());
  if (!written) {
    error = "cannot write " + file.string() + " as PNG";
    return false;
  }
  return true;
}

}  // namespace zorvanel::toolkit
