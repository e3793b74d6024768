% The end keyword inside indices: ranges, arithmetic, nested indexing and assignment.
v = 1:10;
last = v(end);
before_last = v(end-1);
tail = v(end-2:end);
reversed = v(end:-1:1);
middle = v(2:end-1);
half = v(1:floor(end/2));

M = magic(4);
corner = M(end, end);
last_row = M(end, :);
last_col = M(:, end);
sub = M(2:end, [1 end]);
M(end+1, :) = 0;
M(:, end+1) = ones(size(M, 1), 1);

c = {1, 'two', [3 4 5]};
inner = c{end}(end);
c{end+1} = 'added';

s.list = [5 6 7];
s.list(end+1) = 8;
lastval = s.list(end);

w = v(v(end-1));            % end belongs to the inner v
idx = find(v > 5, 1, 'first');
v(idx:end) = [];

if numel(v) > 0
    for k = 1:2:numel(v)
        v(k) = v(end-k+1);
    end
end
disp(v);
