/*
 * Gives libmspack an mspack_system whose file "names" are pointers to MemoryFile records, so its
 * SZDD decompressor reads from one vector and appends to another. MspackExpand builds both records
 * on its stack, passes their addresses as names, and Open returns the same record as the handle.
 * The records must therefore outlive the decompress call.
 */
#include "tests/support/MspackSzdd.h"

#include <mspack.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace testsupport {

namespace {

// libmspack names files by pointer; ours point at one of these.
struct MemoryFile {
  // Exactly one of input and output is set; Open uses this to check the mode.
  const std::vector<uint8_t>* input = nullptr;
  std::vector<uint8_t>* output = nullptr;
  off_t position = 0;
};

MemoryFile* AsFile(mspack_file* file) { return reinterpret_cast<MemoryFile*>(file); }

mspack_file* Open(mspack_system*, const char* name, int mode) {
  auto* file = reinterpret_cast<MemoryFile*>(const_cast<char*>(name));
  const bool wantsOutput = mode != MSPACK_SYS_OPEN_READ;
  // A write-mode open of an input record or a read-mode open of an output record returns nullptr.
  if (wantsOutput != (file->output != nullptr)) return nullptr;
  // Each open starts again at offset 0.
  file->position = 0;
  return reinterpret_cast<mspack_file*>(file);
}

void Close(mspack_file*) {}

int Read(mspack_file* handle, void* buffer, int bytes) {
  MemoryFile* file = AsFile(handle);
  if (file->input == nullptr || bytes < 0) return -1;
  const off_t left = static_cast<off_t>(file->input->size()) - file->position;
  // Clamped to what is left: with 10 bytes and position 8, a 4-byte read returns 2, and at or past
  // the end it returns 0.
  const int n = static_cast<int>(std::min<off_t>(bytes, std::max<off_t>(left, 0)));
  std::memcpy(buffer, file->input->data() + file->position, static_cast<size_t>(n));
  file->position += n;
  return n;
}

int Write(mspack_file* handle, void* buffer, int bytes) {
  MemoryFile* file = AsFile(handle);
  if (file->output == nullptr || bytes < 0) return -1;
  const auto* data = static_cast<const uint8_t*>(buffer);
  // Writes always append at the end of the vector, whatever the position.
  file->output->insert(file->output->end(), data, data + bytes);
  return bytes;
}

int Seek(mspack_file* handle, off_t offset, int mode) {
  MemoryFile* file = AsFile(handle);
  // Bounds come from whichever vector the record holds; a target before 0 or past the end fails
  // with -1 and leaves the position.
  const off_t size =
      static_cast<off_t>(file->input != nullptr ? file->input->size() : file->output->size());
  const off_t base = mode == MSPACK_SYS_SEEK_START ? 0
                     : mode == MSPACK_SYS_SEEK_CUR ? file->position
                                                   : size;
  if (base + offset < 0 || base + offset > size) return -1;
  file->position = base + offset;
  return 0;
}

off_t Tell(mspack_file* handle) { return AsFile(handle)->position; }

// Library messages are dropped.
void Message(mspack_file*, const char*, ...) {}

void* Alloc(mspack_system*, size_t bytes) { return std::malloc(bytes); }

void Free(void* pointer) { std::free(pointer); }

// libmspack passes source first, so the arguments are swapped for memcpy.
void Copy(void* from, void* to, size_t bytes) { std::memcpy(to, from, bytes); }

// Entries follow the field order of mspack_system, ending with its null_ptr field.
mspack_system memorySystem = {Open,    Close, Read, Write, Seek,   Tell,
                              Message, Alloc, Free, Copy,  nullptr};

}  // namespace

bool MspackExpand(const std::vector<uint8_t>& compressed, std::vector<uint8_t>* expanded) {
  msszdd_decompressor* decompressor = mspack_create_szdd_decompressor(&memorySystem);
  if (decompressor == nullptr) return false;
  MemoryFile input{&compressed, nullptr, 0};
  MemoryFile output{nullptr, expanded, 0};
  const int error = decompressor->decompress(decompressor, reinterpret_cast<const char*>(&input),
                                             reinterpret_cast<const char*>(&output));
  // The decompressor is destroyed on both success and failure, before the result is reported.
  mspack_destroy_szdd_decompressor(decompressor);
  return error == MSPACK_ERR_OK;
}

}  // namespace testsupport
