/*
 * Connects the shared class-record reader to the results model. ModelSink receives the reader's
 * callbacks and turns each record into a model class node with its parents, children, methods and
 * member counts. The reader refers to classes by the indices that find_or_create_class returns,
 * which are positions in classes_. Those indices are therefore meaningful only within one read.
 */
#include "metrics_records.h"

namespace spanlight {
namespace {

// The shared reader's records, into the model's class nodes.
class ModelSink : public ClassRecordSink {
 public:
  ModelSink(const MethodTable& methods, ResultsModel& model) : methods_(methods), model_(model) {}

  std::size_t find_or_create_class(const std::string& name, const std::string& file_name, std::uint32_t,
                                   std::uint32_t line, bool) override {
    // Every call appends, even for a class seen before, so one node may sit under several indices;
    // each index still resolves to its node.
    classes_.push_back(&model_.find_or_add_class(name, file_name, static_cast<int>(line)));
    return classes_.size() - 1;
  }
  void add_parent(std::size_t of, std::size_t parent) override { classes_[of]->add_parent(classes_[parent]); }
  void add_child(std::size_t of, std::size_t child) override { classes_[of]->add_child(classes_[child]); }
  void add_method(std::size_t of, const std::string& name, const std::string& file_name) override {
    Function* function = methods_.find(name, file_name);
    // Names missing from the table are ignored.
    if (!function) return;
    ClassNode& record = *classes_[of];
    record.add_method(function);
    // A function keeps any class name it already has; it gets the record's name only when it has
    // none.
    if (function->class_name.empty()) function->class_name = record.name;
    function->data_flags |= kClassInformation;
  }
  void set_data_members(std::size_t of, std::uint32_t public_count, std::uint32_t protected_count,
                        std::uint32_t private_count) override {
    classes_[of]->public_members = public_count;
    classes_[of]->protected_members = protected_count;
    classes_[of]->private_members = private_count;
  }

 private:
  const MethodTable& methods_;
  ResultsModel& model_;
  std::vector<ClassNode*> classes_;
};

}  // namespace

void read_class_records(std::string_view text, const std::vector<std::string>& file_names,
                        const MethodTable& methods, ResultsModel& model) {
  // The sink lives only for this call, so class indices never carry over from one map to another.
  ModelSink sink(methods, model);
  read_class_records(text, file_names, sink);
}

}  // namespace spanlight
