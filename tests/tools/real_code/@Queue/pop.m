function item = pop(q)
% Takes the item at the front; errors when the queue is empty.
if isempty(q.Items)
    error('demo:emptyQueue', 'The queue is empty.');
end
item = q.Items{1};
q.Items(1) = [];
end
