function result = stack_class_user(items)
% Uses a cell array as a stack, with nested helpers sharing its state.
stack = {};
count = 0;
for idx = 1:numel(items)
    push(items{idx});
end
result = {};
while count > 0
    result{end+1} = pop(); %#ok<AGROW>
end

    function push(item)
        count = count + 1;
        stack{count} = item;
    end

    function item = pop()
        item = stack{count};
        stack(count) = [];
        count = count - 1;
    end
end
