#include "compaction/area_compactor.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "compaction/description_window.h"
#include "platform/dos_errors.h"
#include "platform/resource_failure.h"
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

bool StaysInPlace(const FdbHeader& header, int64_t offset, int64_t text_size) {
  const int64_t pointer = header.description_pointer();
  return !IsRemovedEntry(header) && pointer == offset && IsValidPointer(pointer, text_size);
}

AreaCompactor::AreaCompactor(CompactionContext* context, const FdbWorkFiles* names,
                             CompactionBatch* batch, std::vector<char>* text_buffer, uint32_t area)
    : context_(context),
      names_(names),
      batch_(batch),
      text_buffer_(text_buffer),
      area_(area),
      header_owned_(std::make_unique<DosFile>(context->files, context->io)),
      index_owned_(std::make_unique<DosFile>(context->files, context->io)),
      text_owned_(std::make_unique<DosFile>(context->files, context->io)),
      header_(*header_owned_),
      index_(*index_owned_),
      text_(*text_owned_),
      new_header_(context->files, context->io),
      new_index_(context->files, context->io),
      new_text_(context->files, context->io) {}

void AreaCompactor::OpenAreaFile(DosFile& file, FdbKind kind) {
  file.Assign(names_->AreaFile(kind, area_));
  file.RefuseLinks();
  // Read and write access, for the exclusive lock; the old files are only
  // ever read.
  file.Reset(OpenMode::kOpenOrCreate, ShareMode::kDenyAll);
  if (SwitchedForDescriptors({&header_, &index_, &text_}))
    file.Reset(OpenMode::kOpenOrCreate, ShareMode::kDenyAll);
  context_->Check(file.name());
  // What the file is as it is read; the switch compares it again, and the
  // marker proves it by its content.
  FileStamp& stamp = old_stamps_[static_cast<size_t>(kind)];
  if (file.Stamp(&stamp) != 0) stamp = FileStamp{};
  old_tallies_[static_cast<size_t>(kind)].Reset();
  file.Observe(&old_tallies_[static_cast<size_t>(kind)]);
}

// The batch holds the files of the areas it gathered; when they are more
// than the host lets one program open, they switch first. The switch itself
// needs a few descriptors, so the files of this area opened so far in this
// step (nothing read or written yet) are closed first and opened again.
bool AreaCompactor::SwitchedForDescriptors(std::initializer_list<DosFile*> step) {
  if (context_->io->pending() != dos::kTooManyOpenFiles || batch_->empty()) return false;
  context_->io->Take();
  ClearResourceFailure();
  std::vector<DosFile*> reopen;
  for (DosFile* file : step) {
    if (!file->is_open()) continue;
    file->Close();
    context_->Check(file->name());
    reopen.push_back(file);
  }
  batch_->Switch();
  for (DosFile* file : reopen) {
    const bool area_file = file == &header_ || file == &index_ || file == &text_;
    const FdbKind kind = file == &header_ || file == &new_header_ ? FdbKind::kHeader
                         : file == &index_ || file == &new_index_ ? FdbKind::kIndex
                                                                   : FdbKind::kText;
    if (area_file) {
      file->Reset(OpenMode::kOpenOrCreate, ShareMode::kDenyAll);
      context_->Check(file->name());
      FileStamp& stamp = old_stamps_[static_cast<size_t>(kind)];
      if (file->Stamp(&stamp) != 0) stamp = FileStamp{};
      old_tallies_[static_cast<size_t>(kind)].Reset();
    } else {
      file->Reset(OpenMode::kCreateAsNamed);
      context_->Check(file->name());
      batch_->NoteWorkFile(file->name());
      new_tallies_[static_cast<size_t>(kind)].Reset();
    }
  }
  return true;
}

void AreaCompactor::OpenTemporary(DosFile& file, FdbKind kind) {
  file.Assign(names_->Temporary(kind, area_));
  file.RefuseLinks();
  // Only the compaction makes these names; the batch's marker guards them.
  file.Reset(OpenMode::kCreateAsNamed);
  if (SwitchedForDescriptors({&new_text_, &new_header_, &new_index_}))
    file.Reset(OpenMode::kCreateAsNamed);
  context_->Check(file.name());
  batch_->NoteWorkFile(file.name());
  // The marker proves the new file by the bytes written into it.
  new_tallies_[static_cast<size_t>(kind)].Reset();
  file.Observe(&new_tallies_[static_cast<size_t>(kind)]);
}

void AreaCompactor::CountRecords() {
  const int64_t header_size = header_.Size();
  context_->Check(header_.name());
  // A record torn by a crash or a copy cut short: the whole records are the
  // area, and the part is left out of the new header file, so that the
  // warning comes once and not every night.
  record_count_ = header_size / static_cast<int64_t>(hdr::kRecordSize);
  torn_bytes_ = header_size % static_cast<int64_t>(hdr::kRecordSize);
  if (torn_bytes_ > 0) {
    context_->Warn(header_.name() + " ends in a partial record: " + NumberText(torn_bytes_) +
                   (torn_bytes_ == 1 ? " byte" : " bytes") + " dropped");
  }
  text_size_ = text_.Size();
  context_->Check(text_.name());
  index_size_ = index_.Size();
  context_->Check(index_.name());
}

// Records travel as blocks: one read and one write per block, not per record.
static_assert(sizeof(FdbHeader) == hdr::kRecordSize && alignof(FdbHeader) == 1);
static_assert(sizeof(FdbIndex) == idx::kRecordSize && alignof(FdbIndex) == 1);

void AreaCompactor::ReadBlock(int64_t count) {
  block_.resize(static_cast<size_t>(count));
  header_.ReadRecord(block_.data(), block_.size() * hdr::kRecordSize);
  context_->Check(header_.name());
}

void AreaCompactor::WriteIndexBlock(const std::vector<FdbIndex>& records) {
  new_index_.WriteBlock(records.data(), records.size() * idx::kRecordSize);
  context_->Check(new_index_.name());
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
  std::vector<FdbIndex> index_block;
  int64_t offset = 0;
  for (int64_t done = 0; done < record_count_;) {
    const int64_t count = std::min(kBlockRecords, record_count_ - done);
    ReadBlock(count);
    index_block.clear();
    for (const FdbHeader& record : block_) {
      if (!StaysInPlace(record, offset, text_size_)) {
        findings.rewrite = true;
        return findings;
      }
      offset += window_->Take(record.description_pointer(), nullptr) + 1;
      index_block.push_back(MakeIndexRecord(record));
    }
    if (findings.index_same) findings.index_same = IndexMatches(index_block);
    done += count;
  }
  // Bytes behind the last description would be listed as part of it.
  findings.rewrite = record_count_ > 0 && offset != text_size_;
  return findings;
}

FdbSwitchPlan AreaCompactor::Rewrite() {
  bool index_same = true;
  header_.Seek(0);
  context_->Check(header_.name());
  index_.Seek(0);
  context_->Check(index_.name());
  OpenTemporary(new_text_, FdbKind::kText);
  OpenTemporary(new_header_, FdbKind::kHeader);
  OpenTemporary(new_index_, FdbKind::kIndex);
  std::vector<FdbIndex> index_block;
  int64_t offset = 0;
  int64_t kept = 0;
  for (int64_t done = 0; done < record_count_;) {
    const int64_t count = std::min(kBlockRecords, record_count_ - done);
    ReadBlock(count);
    index_block.clear();
    // The entries kept move to the front of the block, which is then
    // written in one piece.
    size_t kept_here = 0;
    for (FdbHeader& record : block_) {
      if (IsRemovedEntry(record)) continue;
      const int64_t pointer = record.description_pointer();
      int64_t length = 0;
      if (IsValidPointer(pointer, text_size_)) {
        length = window_->TakeTerminated(pointer, &new_text_);
      } else {
        new_text_.WriteBlock(&kZero, 1);
        context_->Check(new_text_.name());
      }
      if (offset + length + 1 > kMaxPointer) {
        context_->stops->FileBaseCheck("Cannot compress " + text_.name() +
                                       ", the descriptions would pass 2 GB");
      }
      record.set_description_pointer(static_cast<int32_t>(offset));
      offset += length + 1;
      index_block.push_back(MakeIndexRecord(record));
      FdbHeader& place = block_[kept_here++];
      if (&place != &record) place = record;
    }
    new_header_.WriteBlock(block_.data(), kept_here * hdr::kRecordSize);
    context_->Check(new_header_.name());
    WriteIndexBlock(index_block);
    if (index_same) index_same = IndexMatches(index_block);
    kept += static_cast<int64_t>(index_block.size());
    done += count;
  }
  index_same = index_same && index_size_ == kept * static_cast<int64_t>(idx::kRecordSize);

  FdbSwitchPlan plan;
  plan.area = area_;
  Finish(new_text_, FdbKind::kText, &plan);
  Finish(new_header_, FdbKind::kHeader, &plan);
  if (index_same) {
    new_index_.Close();
    context_->Check(new_index_.name());
    DeleteFile(*context_->files, *context_->io, new_index_.name());
    context_->Check(new_index_.name());
  } else {
    Finish(new_index_, FdbKind::kIndex, &plan);
  }
  return plan;
}

FdbSwitchPlan AreaCompactor::RewriteRecords(bool header, bool index) {
  header_.Seek(0);
  context_->Check(header_.name());
  if (header) OpenTemporary(new_header_, FdbKind::kHeader);
  if (index) OpenTemporary(new_index_, FdbKind::kIndex);
  std::vector<FdbIndex> index_block;
  for (int64_t done = 0; done < record_count_;) {
    const int64_t count = std::min(kBlockRecords, record_count_ - done);
    ReadBlock(count);
    if (header) {
      new_header_.WriteBlock(block_.data(), block_.size() * hdr::kRecordSize);
      context_->Check(new_header_.name());
    }
    if (index) {
      index_block.clear();
      for (const FdbHeader& record : block_) index_block.push_back(MakeIndexRecord(record));
      WriteIndexBlock(index_block);
    }
    done += count;
  }
  FdbSwitchPlan plan;
  plan.area = area_;
  if (header) Finish(new_header_, FdbKind::kHeader, &plan);
  if (index) Finish(new_index_, FdbKind::kIndex, &plan);
  return plan;
}

// The batch's switch makes the file durable.
void AreaCompactor::Finish(DosFile& file, FdbKind kind, FdbSwitchPlan* plan) {
  plan->of(kind) = true;
  // The disk writes the file while the next areas are compacted, so that
  // the batch's sync finds little left to wait for.
  file.StartWriteBack();
  // The last bytes reach the tally as the file is closed.
  file.Close();
  context_->Check(file.name());
  plan->temporary_of(kind) = new_tallies_[static_cast<size_t>(kind)].Sum();
  file.Observe(nullptr);
}

int64_t AreaCompactor::NewBytesAtMost() const {
  // Records are only removed; each text gains at most its zero byte.
  return record_count_ * static_cast<int64_t>(hdr::kRecordSize + idx::kRecordSize + 1) + text_size_;
}

void AreaCompactor::Park(const FdbSwitchPlan& plan) {
  ParkedArea parked;
  parked.plan = plan;
  parked.plan.old_stamps = old_stamps_;
  parked.files = {std::move(header_owned_), std::move(index_owned_), std::move(text_owned_)};
  for (FdbKind kind : kSwitchOrder) {
    DosFile& file = *parked.files[static_cast<size_t>(kind)];
    const ContentTally& tally = old_tallies_[static_cast<size_t>(kind)];
    // Mostly nothing: only what the compaction did not need to read (an
    // index file behind its first difference, a torn record) is read here.
    TallyRest(file, tally);
    context_->Check(file.name());
    parked.plan.old_of(kind) = tally.Sum();
    file.Observe(nullptr);
    file.ReleaseBuffers();
    context_->Check(file.name());
  }
  window_.reset();
  batch_->Add(std::move(parked));
}

bool AreaCompactor::NoAreaFileIsLink() {
  for (FdbKind kind : kSwitchOrder) {
    const std::string name = names_->AreaFile(kind, area_);
    FileStamp stamp;
    const int code = names_->spelled() ? context_->files->StampAsListed(name, &stamp)
                                       : context_->files->Stamp(name, &stamp);
    if (code == 0 && stamp.link) {
      context_->stops->Warning("Area " + NumberText(area_) + " not compressed: " +
                               context_->files->HostPath(name) + " is a symbolic link");
      return false;
    }
  }
  return true;
}

void AreaCompactor::Run() {
  // Whoever may write in the file base could make a link there point
  // anywhere; the compaction would read, create or replace what it names.
  if (!NoAreaFileIsLink()) return;
  OpenAreaFile(header_, FdbKind::kHeader);
  OpenAreaFile(index_, FdbKind::kIndex);
  OpenAreaFile(text_, FdbKind::kText);
  CountRecords();
  // One window for both passes: the description file is read once.
  window_ = std::make_unique<DescriptionWindow>(context_, &text_, text_size_, text_buffer_);
  Findings findings = Inspect();
  if (findings.rewrite || !findings.index_same || torn_bytes_ > 0) {
    batch_->MakeRoom(area_, NewBytesAtMost());
    // An area packed but for a torn last record gets a header file of its
    // whole records; its description file stays as it is.
    Park(findings.rewrite ? Rewrite() : RewriteRecords(torn_bytes_ > 0, !findings.index_same));
    return;
  }
  for (DosFile* file : {&header_, &index_, &text_}) {
    if (!file->is_open()) continue;
    file->Close();
    context_->Check(file->name());
  }
}

}  // namespace felm
