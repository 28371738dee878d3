/*
 * Creates, fills and deletes one GL buffer; create() must come before upload(), and the context
 * must still be current at destruction.
 */
#include "engine/desktop/stream_buffer.h"

#include <algorithm>

#include "engine/desktop/gl_api.h"

namespace dm::desktop {

StreamBuffer::~StreamBuffer() {
  if (id_) gl::DeleteBuffers(1, &id_);
}

void StreamBuffer::create() {
  if (!id_) gl::GenBuffers(1, &id_);
}

void StreamBuffer::upload(const void* data, std::size_t bytes) {
  gl::BindBuffer(GL_ARRAY_BUFFER, id_);
  if (bytes > capacity_) {
    // From 100 bytes, a need of 120 allocates 200, and 500 allocates 500.
    capacity_ = std::max(bytes, capacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(capacity_), nullptr, GL_STREAM_DRAW);
  }
  if (bytes > 0) gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), data);
}

}  // namespace dm::desktop
