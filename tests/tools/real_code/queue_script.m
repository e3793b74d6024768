% Fills and drains a queue.
q = Queue(1, 'two');
q.push(3);
push(q, {4});
while q.Length > 0
    item = q.pop();
    disp(item);
end
