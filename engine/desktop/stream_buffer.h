// A vertex buffer written afresh every frame (the scene's instances and effects, the UI's
// quads). Its storage grows by doubling when a frame needs more and is kept afterwards, so a
// steady scene asks the driver for no new storage from frame to frame.
#pragma once

#include <cstddef>
#include <vector>

namespace dm::desktop {

class StreamBuffer {
 public:
  StreamBuffer() = default;
  ~StreamBuffer();
  StreamBuffer(const StreamBuffer&) = delete;
  StreamBuffer& operator=(const StreamBuffer&) = delete;

  // Makes the GL buffer; needs the context current.
  void create();
  unsigned id() const { return id_; }

  // Binds the buffer to GL_ARRAY_BUFFER and writes `bytes` from `data` at its start.
  void upload(const void* data, std::size_t bytes);
  template <class T>
  void upload(const std::vector<T>& items) {
    upload(items.data(), items.size() * sizeof(T));
  }

 private:
  unsigned id_ = 0;
  std::size_t capacity_ = 0;
};

}  // namespace dm::desktop
