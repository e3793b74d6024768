function [q, ok] = safe_divide(a, b)
% SAFE_DIVIDE divides, catching errors and reporting them.
ok = true;
q = NaN;
try
    if any(b(:) == 0)
        error('demo:divideByZero', 'Division by zero.');
    end
    q = a ./ b;
catch err
    ok = false;
    switch err.identifier
        case 'demo:divideByZero'
            warning(err.identifier, '%s', err.message);
        otherwise
            rethrow(err);
    end
end
try
    check_sizes(a, b);
catch
    ok = false;
end
end

function check_sizes(a, b)
if ~isequal(size(a), size(b)) && ~isscalar(b)
    error('demo:size', 'Sizes differ: %s vs %s', mat2str(size(a)), mat2str(size(b)));
end
end
