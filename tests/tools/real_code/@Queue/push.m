function push(q, item)
% Adds an item at the back.
q.Items{end+1} = item;
end
