#include "compaction/area_compactor.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "compaction/description_window.h"
#include "platform/dos_errors.h"
#include "radata/layout.h"
#include "support/file_helpers.h"
#include "support/text.h"

namespace felm {
namespace {

namespace hdr = layout::fdb_header;
namespace idx = layout::fdb_index;

constexpr int64_t kBlockRecords = 256;
constexpr int64_t kMaxPointer = std::numeric_limits<int32_t>::max();
constexpr char kZero = '\0';

bool IsValidPointer(int64_t pointer, int64_t text_size) {
  return pointer >= 0 && pointer <= text_size;
}

}  // namespace

bool IsRemovedEntry(const FdbHeader& header) {
  return (header.attribute() & hdr::kDeleted) != 0 && (header.attribute() & hdr::kLocked) == 0;
}

AreaCompactor::AreaCompactor(CompactionContext* context, const FdbWorkFiles* names, uint32_t area)
    : context_(context),
      names_(names),
      area_(area),
      header_(context->files, context->io),
      index_(context->files, context->io),
      text_(context->files, context->io),
      new_header_(context->files, context->io),
      new_index_(context->files, context->io),
      new_text_(context->files, context->io) {}

void AreaCompactor::OpenAreaFile(DosFile& file, FdbKind kind) {
  file.Assign(names_->AreaFile(kind, area_));
  // Read and write access, for the exclusive lock; the old files are only
  // ever read.
  file.Reset(OpenMode::kOpenOrCreate, ShareMode::kDenyAll);
  context_->Check(file.name());
}

void AreaCompactor::OpenTemporary(DosFile& file, FdbKind kind) {
  file.Assign(names_->Temporary(kind));
  file.Rewrite(ShareMode::kDenyAll);
  context_->Check(file.name());
}

void AreaCompactor::CountRecords() {
  const int64_t header_size = header_.Size();
  context_->Check(header_.name());
  // A header file of some other layout would be taken apart at the wrong
  // places, and the compaction would write what it misread; so it is left
  // as it is.
  if (header_size % static_cast<int64_t>(hdr::kRecordSize) != 0) {
    context_->stops->FileBaseCheck("Cannot compress " + header_.name() +
                                   ", it ends in a partial record");
  }
  record_count_ = header_size / static_cast<int64_t>(hdr::kRecordSize);
  text_size_ = text_.Size();
  context_->Check(text_.name());
  index_size_ = index_.Size();
  context_->Check(index_.name());
}

void AreaCompactor::ReadBlock(int64_t count) {
  block_.resize(static_cast<size_t>(count));
  for (FdbHeader& record : block_) header_.ReadRecord(record.bytes.data(), record.bytes.size());
  context_->Check(header_.name());
}

bool AreaCompactor::IndexMatches(const std::vector<FdbIndex>& records) {
  const size_t bytes = records.size() * idx::kRecordSize;
  old_index_block_.resize(bytes);
  size_t got = index_.ReadBlock(old_index_block_.data(), bytes);
  context_->Check(index_.name());
  if (got != bytes) return false;
  for (size_t i = 0; i < records.size(); ++i) {
    if (std::memcmp(records[i].bytes.data(), old_index_block_.data() + i * idx::kRecordSize,
                    idx::kRecordSize) != 0)
      return false;
  }
  return true;
}

AreaCompactor::Findings AreaCompactor::Inspect() {
  Findings findings;
  findings.index_same = index_size_ == record_count_ * static_cast<int64_t>(idx::kRecordSize);
  DescriptionWindow window(context_, &text_, text_size_);
  std::vector<FdbIndex> index_block;
  int64_t offset = 0;
  for (int64_t done = 0; done < record_count_;) {
    const int64_t count = std::min(kBlockRecords, record_count_ - done);
    ReadBlock(count);
    index_block.clear();
    for (const FdbHeader& record : block_) {
      const int64_t pointer = record.description_pointer();
      if (IsRemovedEntry(record) || pointer != offset || !IsValidPointer(pointer, text_size_)) {
        findings.rewrite = true;
        return findings;
      }
      offset += window.Take(pointer, nullptr) + 1;
      index_block.push_back(MakeIndexRecord(record));
    }
    if (findings.index_same) findings.index_same = IndexMatches(index_block);
    done += count;
  }
  // Bytes behind the last description would be listed as part of it.
  findings.rewrite = record_count_ > 0 && offset != text_size_;
  return findings;
}

void AreaCompactor::Rewrite() {
  bool index_same = true;
  header_.Seek(0);
  context_->Check(header_.name());
  index_.Seek(0);
  context_->Check(index_.name());
  OpenTemporary(new_text_, FdbKind::kText);
  OpenTemporary(new_header_, FdbKind::kHeader);
  OpenTemporary(new_index_, FdbKind::kIndex);
  DescriptionWindow window(context_, &text_, text_size_);
  std::vector<FdbIndex> index_block;
  int64_t offset = 0;
  int64_t kept = 0;
  for (int64_t done = 0; done < record_count_;) {
    const int64_t count = std::min(kBlockRecords, record_count_ - done);
    ReadBlock(count);
    index_block.clear();
    for (FdbHeader& record : block_) {
      if (IsRemovedEntry(record)) continue;
      const int64_t pointer = record.description_pointer();
      int64_t length = IsValidPointer(pointer, text_size_) ? window.Take(pointer, &new_text_) : 0;
      new_text_.WriteBlock(&kZero, 1);
      context_->Check(new_text_.name());
      if (offset + length + 1 > kMaxPointer) {
        context_->stops->FileBaseCheck("Cannot compress " + text_.name() +
                                       ", the descriptions would pass 2 GB");
      }
      record.set_description_pointer(static_cast<int32_t>(offset));
      offset += length + 1;
      new_header_.WriteBlock(record.bytes.data(), record.bytes.size());
      index_block.push_back(MakeIndexRecord(record));
    }
    context_->Check(new_header_.name());
    for (const FdbIndex& entry : index_block)
      new_index_.WriteBlock(entry.bytes.data(), entry.bytes.size());
    context_->Check(new_index_.name());
    if (index_same) index_same = IndexMatches(index_block);
    kept += static_cast<int64_t>(index_block.size());
    done += count;
  }
  index_same = index_same && index_size_ == kept * static_cast<int64_t>(idx::kRecordSize);

  FdbSwitchPlan plan;
  plan.area = area_;
  plan.of(FdbKind::kText) = true;
  plan.of(FdbKind::kHeader) = true;
  plan.of(FdbKind::kIndex) = !index_same;
  Finish(new_text_);
  Finish(new_header_);
  if (index_same) {
    new_index_.Close();
    context_->Check(new_index_.name());
    DeleteFile(*context_->files, *context_->io, new_index_.name());
    context_->Check(new_index_.name());
  } else {
    Finish(new_index_);
  }
  plan.sizes[static_cast<size_t>(FdbKind::kText)] = new_text_.Size();
  plan.sizes[static_cast<size_t>(FdbKind::kHeader)] = new_header_.Size();
  plan.sizes[static_cast<size_t>(FdbKind::kIndex)] = index_same ? 0 : new_index_.Size();
  context_->Check(new_header_.name());
  SwitchArea(*context_->files, *context_->io, *context_->stops, *names_, plan);
}

void AreaCompactor::RewriteIndex() {
  header_.Seek(0);
  context_->Check(header_.name());
  OpenTemporary(new_index_, FdbKind::kIndex);
  for (int64_t done = 0; done < record_count_;) {
    const int64_t count = std::min(kBlockRecords, record_count_ - done);
    ReadBlock(count);
    for (const FdbHeader& record : block_) {
      FdbIndex entry = MakeIndexRecord(record);
      new_index_.WriteBlock(entry.bytes.data(), entry.bytes.size());
    }
    context_->Check(new_index_.name());
    done += count;
  }
  Finish(new_index_);
  // One rename switches a single file; no marker is needed.
  const std::string target = names_->AreaFile(FdbKind::kIndex, area_);
  context_->io->Fail(context_->files->Replace(new_index_.name(), target));
  context_->Check(new_index_.name());
  context_->io->Fail(context_->files->SyncDirectory(names_->Directory(FdbKind::kIndex)));
  context_->Check(names_->Directory(FdbKind::kIndex));
}

// Makes a finished temporary file durable; it stays open, and locked, until
// the switch is done.
void AreaCompactor::Finish(DosFile& file) {
  file.Sync();
  context_->Check(file.name());
}

void AreaCompactor::Run() {
  OpenAreaFile(header_, FdbKind::kHeader);
  OpenAreaFile(index_, FdbKind::kIndex);
  OpenAreaFile(text_, FdbKind::kText);
  CountRecords();
  Findings findings = Inspect();
  if (findings.rewrite) {
    Rewrite();
  } else if (!findings.index_same) {
    RewriteIndex();
  }
  for (DosFile* file : {&new_text_, &new_header_, &new_index_, &header_, &index_, &text_}) {
    if (!file->is_open()) continue;
    file->Close();
    context_->Check(file->name());
  }
}

}  // namespace felm
