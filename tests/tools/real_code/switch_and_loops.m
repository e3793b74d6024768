function counts = switch_and_loops(items)
% switch on strings and numbers, while with break and continue.
counts = struct('small', 0, 'large', 0, 'other', 0);
k = 0;
while true
    k = k + 1;
    if k > numel(items), break; end
    item = items{k};
    if ~ischar(item) && ~isnumeric(item)
        counts.other = counts.other + 1;
        continue
    end
    switch class(item)
        case 'char'
            switch lower(item)
                case {'s', 'small'}
                    counts.small = counts.small + 1;
                case 'large', counts.large = counts.large + 1;
                otherwise
                    counts.other = counts.other + 1;
            end
        case {'double', 'single'}
            switch true
                case item < 10
                    counts.small = counts.small + 1;
                otherwise
                    counts.large = counts.large + 1;
            end
    end
end
for col = magic(3)
    disp(col');
end
for name = {'a', 'b'}
    disp(name{1});
end
for idx = find([0 1 1 0])
    fprintf('%d ', idx);
end
for r = 1:2, for q = 1:2, fprintf('%d%d\n', r, q); end, end
n = 10;
do_more = n > 0;
while do_more
    n = n - 3;
    do_more = n > 0;
end
if n < 0, n = 0; elseif n == 0, n = 1; else, n = 2; end
counts.n = n;
end
